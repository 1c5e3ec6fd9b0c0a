// The decoder is strict (no overlong forms, no surrogates, nothing past U+10FFFF) so that a file in
// another encoding shows up as "?" marks and a warning instead of passing as wrong letters.
#include "tools/build/cp437_text.hpp"

#include <cstdint>

#include "textwin/cp437.hpp"

namespace song_build {
namespace {

constexpr char32_t NOT_DECODED = 0xFFFFFFFF;

// Decodes the sequence at utf8[at]; sets length to the bytes it takes (1 for an invalid byte).
char32_t decode_one(std::string_view utf8, std::size_t at, std::size_t& length) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(utf8[i]); };
    const std::uint8_t lead = byte(at);
    length = 1;
    if (lead < 0x80) return lead;
    std::size_t extra;
    char32_t code_point;
    char32_t smallest;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, code_point = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, code_point = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, code_point = lead & 0x07, smallest = 0x10000;
    } else {
        return NOT_DECODED;
    }
    if (at + extra >= utf8.size()) return NOT_DECODED;
    for (std::size_t i = 1; i <= extra; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return NOT_DECODED;
        code_point = (code_point << 6) | (byte(at + i) & 0x3F);
    }
    if (code_point < smallest || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF))
        return NOT_DECODED;
    length = extra + 1;
    return code_point;
}

// ASCII stand-ins for characters that song files copied from the web are full of.
const char* look_alike(char32_t code_point) {
    switch (code_point) {
        case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032: case 0x00B4: return "'";
        case 0x201C: case 0x201D: case 0x201E: case 0x2033: return "\"";
        case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212:
            return "-";
        case 0x2026: return "...";
        case 0x266F: return "#";
        case 0x266D: return "b";
        case 0x00A0: return " ";
        case 0xFEFF: case 0x200B: return "";
        default: return nullptr;
    }
}

}  // namespace

unsigned utf8_to_cp437(std::string_view utf8, TextUse use, std::string& out) {
    unsigned replaced = 0;
    std::size_t length;
    for (std::size_t at = 0; at < utf8.size(); at += length) {
        const char32_t code_point = decode_one(utf8, at, length);
        if (code_point == '\r' && use == TextUse::song) {
            // A carriage return alone ends a line, as in files from old Macintosh editors.
            if (at + 1 == utf8.size() || utf8[at + 1] != '\n') out += '\n';
            continue;
        }
        if ((code_point == '\n' || code_point == '\t') && use == TextUse::song) {
            out += static_cast<char>(code_point);
            continue;
        }
        if (code_point >= 0x20 && code_point < 0x7F) {
            out += static_cast<char>(code_point);
            continue;
        }
        if (const char* stand_in = look_alike(code_point)) {
            out += stand_in;
            continue;
        }
        // Control characters stay out: the browser would draw bytes below 20h as pictures, and a
        // Ctrl-Z would end the song there.
        const int cell =
            code_point >= 0x80 && code_point != NOT_DECODED ? textwin::cp437_from_unicode(code_point) : -1;
        if (cell >= 0x80) {
            out += static_cast<char>(cell);
        } else {
            out += '?';
            ++replaced;
        }
    }
    return replaced;
}

bool is_utf8(std::string_view text) {
    std::size_t length;
    for (std::size_t at = 0; at < text.size(); at += length)
        if (decode_one(text, at, length) == NOT_DECODED) return false;
    return true;
}

void append_utf8(std::string& out, char32_t code_point) {
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

std::string cp437_to_utf8(std::string_view cp437) {
    std::string out;
    for (const char byte : cp437) append_utf8(out, textwin::cp437_glyphs[static_cast<std::uint8_t>(byte)]);
    return out;
}

}  // namespace song_build
