// Line handling shared by the plain chord sheet and the ChordPro converter: the browser shows every
// byte in one cell, so tabs are spelled out as blanks and columns are counted in bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace song_build {

inline constexpr std::size_t TAB_WIDTH = 8;

// Appends c to line, a tab as blanks up to the next tab stop.
inline void append_cell(std::string& line, char c) {
    if (c == '\t')
        line.append(TAB_WIDTH - line.size() % TAB_WIDTH, ' ');
    else
        line += c;
}

inline std::string_view trim_right(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

inline std::string_view trim(std::string_view text) {
    text = trim_right(text);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    return text;
}

// Calls each_line(line) for every line of text, without its line feed; a last line without one
// counts too, an empty text has no lines.
template <typename EachLine>
void for_each_line(std::string_view text, EachLine each_line) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        each_line(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
}

}  // namespace song_build
