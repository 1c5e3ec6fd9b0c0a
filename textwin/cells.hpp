// Display set-up and the three ways the kit writes into the cell grid: text, attribute runs and
// blank boxes. Coordinates are 1-based (column, row); colours come background first.
#pragma once

#include <cstdint>

namespace textwin {

// The kit's one reference to the 80x25 grid, set by video_init.
extern std::uint8_t* screen_cells;

// Checks the display, refusing a monochrome one and one where the EGA/VGA is not active (each with
// its message on standard output, exit status 0), then points screen_cells at the colour text
// screen, switches blinking off so that backgrounds 8 to 15 are bright, and hides the cursor.
void video_init();
void cursor_hide();
void cursor_show();

// Nothing is clipped: a text that runs past column 80 goes on at column 1 of the next row. Cells
// beyond the grid's last byte (or before its first) are left alone.
void put_text_at(std::int8_t column, std::int8_t row, const char* text, std::uint8_t background, std::uint8_t foreground);
void paint_attr_run(std::int16_t column, std::int16_t row, std::int16_t count, std::uint8_t background, std::uint8_t foreground);
void clear_box(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom, std::uint8_t background,
               std::uint8_t foreground);

// The character byte of cell (column, row) and its attribute after it, or null when the cell lies
// outside the grid. Also used by the window shadow, which reads the cells it darkens.
std::uint8_t* screen_cell(int column, int row);

inline std::uint8_t attribute_of(std::uint8_t background, std::uint8_t foreground) {
    return static_cast<std::uint8_t>(background * 16 + foreground);
}

}  // namespace textwin
