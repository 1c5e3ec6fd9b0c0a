// Reading a song whole is fine here: a song is a few kilobytes, and the ChordPro title that names it
// may stand anywhere in the file.
#include "tools/build/song_file.hpp"

#include <cstdint>

#include "tools/build/chord_sheet.hpp"
#include "tools/build/cp437_text.hpp"
#include "tools/build/whole_file.hpp"

namespace song_build {
namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

// The position of the extension's dot, or npos when the name has none.
std::size_t extension_dot(std::string_view file_name) {
    const std::size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::string_view::npos;
    if (file_name.find(' ', dot) != std::string_view::npos) return std::string_view::npos;
    return dot;
}

// Windows editors save "Unicode" text as UTF-16 behind a byte order mark; such a file is re-encoded
// as UTF-8 rather than taken for a binary file because of its NUL bytes. A unit that pairs with no
// other becomes U+FFFD, which the code page lacks, so it shows as "?" and is counted.
bool utf16_to_utf8(std::string& bytes) {
    const bool little_endian = bytes.starts_with("\xFF\xFE");
    if (!little_endian && !bytes.starts_with("\xFE\xFF")) return false;
    constexpr char32_t REPLACEMENT = 0xFFFD;
    const auto unit = [&](std::size_t at) -> char32_t {
        const auto first = static_cast<std::uint8_t>(bytes[at]), second = static_cast<std::uint8_t>(bytes[at + 1]);
        return little_endian ? first | second << 8 : first << 8 | second;
    };
    std::string utf8;
    std::size_t at = 2;
    for (; at + 1 < bytes.size(); at += 2) {
        const char32_t high = unit(at);
        if (high >= 0xD800 && high <= 0xDBFF && at + 3 < bytes.size()) {
            const char32_t low = unit(at + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                append_utf8(utf8, 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00));
                at += 2;
                continue;
            }
        }
        append_utf8(utf8, high >= 0xD800 && high <= 0xDFFF ? REPLACEMENT : high);
    }
    if (at < bytes.size()) append_utf8(utf8, REPLACEMENT);  // an odd byte at the end
    bytes = std::move(utf8);
    return true;
}

}  // namespace

SongKind song_kind(std::string_view file_name) {
    const std::size_t dot = extension_dot(file_name);
    if (dot == std::string_view::npos) return SongKind::plain;
    const std::string_view extension = file_name.substr(dot + 1);
    for (std::string_view plain : {"txt", "tab"})
        if (equal_ignoring_case(extension, plain)) return SongKind::plain;
    for (std::string_view chordpro : {"cho", "chordpro", "chopro", "pro"})
        if (equal_ignoring_case(extension, chordpro)) return SongKind::chordpro;
    if (equal_ignoring_case(extension, "crd")) return SongKind::crd;
    return SongKind::not_a_song;
}

std::string_view song_stem(std::string_view file_name) {
    return file_name.substr(0, extension_dot(file_name));
}

bool read_song(const std::filesystem::path& path, SongKind kind, SongText& song) {
    std::string raw;
    if (!read_whole_file(path, raw)) return false;
    song.bytes_read = raw.size();
    utf16_to_utf8(raw);
    song.binary = raw.find('\0') != std::string::npos;
    if (song.binary) return true;
    std::string text;
    song.replaced = utf8_to_cp437(raw, TextUse::song, text);
    song.text_not_utf8 = !is_utf8(raw);
    song.name_not_utf8 = !is_utf8(song_stem(path.filename().native()));

    std::string title;
    if (kind == SongKind::chordpro || (kind == SongKind::crd && has_chordpro_directives(text))) {
        ChordProSheet sheet = chordpro_to_sheet(text);
        song.text = std::move(sheet.text);
        title = std::move(sheet.title);
    } else {
        song.text = plain_sheet(text);
    }
    song.name.clear();
    if (title.empty())
        song.replaced += utf8_to_cp437(song_stem(path.filename().native()), TextUse::name, song.name);
    else
        song.name = std::move(title);  // already converted with the text
    for (char& c : song.name)
        if (c == '\t') c = ' ';
    return true;
}

}  // namespace song_build
