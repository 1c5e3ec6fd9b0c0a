// Every edge is built as one line in a row-sized buffer and written with put_text_at, so a window
// costs a handful of row writes. The half shadow is the one drawing that reads the grid: it keeps
// the background of the cells it falls on and blackens only their upper or lower half.
#include "textwin/window.hpp"

#include <cstring>

#include "textwin/cells.hpp"
#include "textwin/console.hpp"

namespace textwin {

const std::uint8_t frame_chars[4][7] = {
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0},  // FRAME_BLANK
    {0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9, 0},  // FRAME_SINGLE
    {0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC, 0},  // FRAME_DOUBLE
    {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0},  // FRAME_BLOCK
};

WindowStyle default_style = {};

namespace {

constexpr std::uint8_t UPPER_HALF_BLOCK = 0xDF, LOWER_HALF_BLOCK = 0xDC, FULL_BLOCK = 0xDB;

// A row of width cells: first, then fill, then last (which wins when the width is 1).
void write_row(int left, int row, int width, std::uint8_t first, std::uint8_t fill, std::uint8_t last,
               std::uint8_t background, std::uint8_t foreground) {
    char line[SCREEN_COLUMNS + 1];
    if (width <= 0) return;
    if (width > SCREEN_COLUMNS) width = SCREEN_COLUMNS;
    std::memset(line, fill, static_cast<std::size_t>(width));
    line[0] = static_cast<char>(first);
    line[width - 1] = static_cast<char>(last);
    line[width] = '\0';
    put_text_at(static_cast<std::int8_t>(left), static_cast<std::int8_t>(row), line, background, foreground);
}

void set_cell(int column, int row, std::uint8_t character, std::uint8_t attribute) {
    if (std::uint8_t* cell = screen_cell(column, row)) {
        cell[0] = character;
        cell[1] = attribute;
    }
}

// Blackens the foreground half of a cell and keeps its background.
void darken_cell(int column, int row, std::uint8_t half_block) {
    if (std::uint8_t* cell = screen_cell(column, row)) {
        cell[0] = half_block;
        cell[1] &= 0xF0;
    }
}

void draw_half_shadow(int left, int top, int right, int bottom) {
    for (int column = left + 1; column <= right + 1; ++column) darken_cell(column, bottom + 1, UPPER_HALF_BLOCK);
    for (int row = top + 1; row <= bottom; ++row) set_cell(right + 1, row, FULL_BLOCK, 0x00);
    darken_cell(right + 1, top, LOWER_HALF_BLOCK);
}

void draw_solid_shadow(int left, int top, int right, int bottom) {
    for (int column = left + 2; column <= right + 2; ++column) set_cell(column, bottom + 1, FULL_BLOCK, 0x00);
    for (int row = top + 1; row <= bottom; ++row) {
        set_cell(right + 1, row, FULL_BLOCK, 0x00);
        set_cell(right + 2, row, FULL_BLOCK, 0x00);
    }
}

// A title longer than the window starts at the left column, whatever the placement, so that its
// beginning is the part that shows inside the window.
int title_column(const WindowStyle& style, int left, int right, int title_length) {
    int width = right - left + 1;
    if (title_length > width) return left;
    switch (style.title_align) {
        case TITLE_CENTRE: return left + (width - title_length) / 2;
        case TITLE_RIGHT: return right - title_length + 1;
        default: return left;  // TITLE_LEFT, and placements no caller uses
    }
}

}  // namespace

void style_set(WindowStyle& style, std::int16_t frame, std::int16_t shadow, std::int16_t title_align,
               std::int16_t title_bg, std::int16_t title_fg, std::int16_t body_bg, std::int16_t body_fg) {
    style = {frame, shadow, title_align, title_bg, title_fg, body_bg, body_fg};
}

void style_set_default(std::int16_t frame, std::int16_t shadow, std::int16_t title_align, std::int16_t title_bg,
                       std::int16_t title_fg, std::int16_t body_bg, std::int16_t body_fg) {
    style_set(default_style, frame, shadow, title_align, title_bg, title_fg, body_bg, body_fg);
}

void draw_window(const WindowStyle* style, std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                 const char* title) {
    const WindowStyle& s = style ? *style : default_style;
    const std::uint8_t* chars = frame_chars[static_cast<unsigned>(s.frame) & 3];
    auto body_bg = static_cast<std::uint8_t>(s.body_bg), body_fg = static_cast<std::uint8_t>(s.body_fg);
    int width = right - left + 1;

    clear_box(left, top, right, bottom, body_bg, body_fg);
    write_row(left, top, width, chars[2], chars[0], chars[3], body_bg, body_fg);
    write_row(left, bottom, width, chars[4], chars[0], chars[5], body_bg, body_fg);
    for (int row = top + 1; row <= bottom - 1; ++row) write_row(left, row, width, chars[1], ' ', chars[1], body_bg, body_fg);

    if (s.shadow == SHADOW_HALF) draw_half_shadow(left, top, right, bottom);
    else if (s.shadow == SHADOW_SOLID) draw_solid_shadow(left, top, right, bottom);

    if (s.title_align == TITLE_NONE) return;
    auto title_bg = static_cast<std::uint8_t>(s.title_bg), title_fg = static_cast<std::uint8_t>(s.title_fg);
    if (!title) title = "";
    write_row(left, top, width, ' ', ' ', ' ', title_bg, title_fg);
    int x = title_column(s, left, right, static_cast<int>(std::strlen(title)));
    put_text_at(static_cast<std::int8_t>(x), static_cast<std::int8_t>(top), title, title_bg, title_fg);
}

}  // namespace textwin
