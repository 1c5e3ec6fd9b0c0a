// Turning UTF-8 song files and file names into code page 437, the one character set the browser
// shows. Characters the page lacks become "?" and are counted, so that the user can be told.
#pragma once

#include <string>
#include <string_view>

namespace song_build {

enum class TextUse {
    song,  // line feeds and tabs kept; a carriage return dropped, or a line feed when alone
    name,  // one line: every control character is replaced
};

// Appends the code page 437 form of utf8 to out; returns how many characters became "?" (bytes
// that are not UTF-8 count one each). Typographic quotes, dashes, the ellipsis and the music sharp
// and flat signs are written as their ASCII look-alikes rather than lost; a byte order mark and
// zero-width spaces are dropped.
unsigned utf8_to_cp437(std::string_view utf8, TextUse use, std::string& out);

// True when text is well-formed UTF-8 (plain ASCII is).
bool is_utf8(std::string_view text);

// Appends the UTF-8 form of one character.
void append_utf8(std::string& out, char32_t code_point);

// The UTF-8 form of a code page 437 text, for messages on the user's terminal, which would show the
// code page's own bytes as garbage.
std::string cp437_to_utf8(std::string_view cp437);

}  // namespace song_build
