// Drawing writes bytes straight into the grid, never through console_write, so whole-screen fills
// and list pages appear at once. Cells are found by the text screen's address formula, which is
// what makes a long text run on into the next row; the bounds check on the formula's result keeps
// a stray coordinate from writing outside the grid without changing that.
#include "textwin/cells.hpp"

#include <cstdio>
#include <cstdlib>

#include "textwin/console.hpp"

namespace textwin {

std::uint8_t* screen_cells = nullptr;

namespace {

void refuse(const char* message) {
    std::fputs(message, stdout);
    std::exit(0);
}

void set_cursor_shape(std::uint8_t start_line, std::uint8_t end_line) {
    VideoRegisters registers{};
    registers.ah = 0x01;
    registers.ch = start_line;
    registers.cl = end_line;
    bios_video_call(registers);
}

}  // namespace

void video_init() {
    if (bios_data_byte(BIOS_VIDEO_MODE) == VIDEO_MODE_MONOCHROME)
        refuse("\n Error - program doesnt support monocrome display .\n");
    screen_cells = console_text_screen();
    if (bios_data_byte(BIOS_EGA_OPTIONS) & EGA_NOT_ACTIVE) refuse("\n Error - program doesnt support cga display .\n");
    VideoRegisters bright_backgrounds{};
    bright_backgrounds.ah = 0x10;
    bright_backgrounds.al = 0x03;
    bright_backgrounds.bl = 0x00;
    bios_video_call(bright_backgrounds);
    cursor_hide();
}

void cursor_hide() { set_cursor_shape(0x20, 0x00); }

void cursor_show() { set_cursor_shape(0x00, 0x0A); }

std::uint8_t* screen_cell(int column, int row) {
    int offset = 160 * (row - 1) + 2 * (column - 1);
    if (!screen_cells || offset < 0 || offset >= SCREEN_BYTES) return nullptr;
    return screen_cells + offset;
}

void put_text_at(std::int8_t column, std::int8_t row, const char* text, std::uint8_t background, std::uint8_t foreground) {
    std::uint8_t attribute = attribute_of(background, foreground);
    for (int i = 0; text[i]; ++i) {
        if (std::uint8_t* cell = screen_cell(column + i, row)) {
            cell[0] = static_cast<std::uint8_t>(text[i]);
            cell[1] = attribute;
        }
    }
}

void paint_attr_run(std::int16_t column, std::int16_t row, std::int16_t count, std::uint8_t background,
                    std::uint8_t foreground) {
    std::uint8_t attribute = attribute_of(background, foreground);
    for (int i = 0; i < count; ++i)
        if (std::uint8_t* cell = screen_cell(column + i, row)) cell[1] = attribute;
}

void clear_box(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom, std::uint8_t background,
               std::uint8_t foreground) {
    char line[SCREEN_COLUMNS + 1];
    int width = right - left + 1;
    if (width < 0) width = 0;
    if (width > SCREEN_COLUMNS) width = SCREEN_COLUMNS;  // the line buffer holds one screen row
    for (int i = 0; i < width; ++i) line[i] = ' ';
    line[width] = '\0';
    for (int row = top; row <= bottom; ++row)
        put_text_at(static_cast<std::int8_t>(left), static_cast<std::int8_t>(row), line, background, foreground);
}

}  // namespace textwin
