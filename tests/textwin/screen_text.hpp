// Reading the kit's grid back in tests: rows as text (each cell byte as its glyph, so frames read
// as the pictures they are) and single cells' characters and attributes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "textwin/cells.hpp"
#include "textwin/console.hpp"
#include "textwin/cp437.hpp"

namespace screen_text {

inline void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Columns first..last of a row, as UTF-8 text.
inline std::string row(int row_number, int first = 1, int last = textwin::SCREEN_COLUMNS) {
    std::string out;
    for (int column = first; column <= last; ++column)
        append_utf8(out, textwin::cp437_glyphs[textwin::screen_cell(column, row_number)[0]]);
    return out;
}

inline std::vector<std::string> rows(int first_row, int last_row, int first_column, int last_column) {
    std::vector<std::string> out;
    for (int r = first_row; r <= last_row; ++r) out.push_back(row(r, first_column, last_column));
    return out;
}

inline std::uint8_t char_at(int column, int row_number) { return textwin::screen_cell(column, row_number)[0]; }
inline std::uint8_t attr_at(int column, int row_number) { return textwin::screen_cell(column, row_number)[1]; }

// Starts the scripted console with these keys and sets the display up, as a program does at start.
inline void start(std::initializer_list<int> keys = {}) {
    textwin::console_use_script(keys);
    textwin::video_init();
}

// Fills the whole grid with one character and attribute, so that tests see which cells changed.
inline void fill_screen(std::uint8_t character, std::uint8_t attribute) {
    for (int i = 0; i < textwin::SCREEN_BYTES; i += 2) {
        textwin::screen_cells[i] = character;
        textwin::screen_cells[i + 1] = attribute;
    }
}

// Whether every cell of the grid holds this character and attribute.
inline bool every_cell_is(std::uint8_t character, std::uint8_t attribute) {
    for (int i = 0; i < textwin::SCREEN_BYTES; i += 2)
        if (textwin::screen_cells[i] != character || textwin::screen_cells[i + 1] != attribute) return false;
    return true;
}

}  // namespace screen_text
