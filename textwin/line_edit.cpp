// Each byte goes through four independent tests in a fixed order, so a printable terminator is
// first stored and drawn, then ends the edit. Extended keys only move the cursor or end the edit;
// terminators are never looked at for them.
#include "textwin/line_edit.hpp"

#include <cstring>

#include "textwin/cells.hpp"
#include "textwin/console.hpp"
#include "textwin/key_decoder.hpp"

namespace textwin {

std::int16_t edit_line(std::int16_t column, std::int16_t row, std::int16_t width, std::uint8_t background,
                       std::uint8_t foreground, char* buffer, const char* terminators) {
    if (width < 1) return 27;
    auto redraw = [&] {
        put_text_at(static_cast<std::int8_t>(column), static_cast<std::int8_t>(row), buffer, background, foreground);
    };

    // The field is first blanked in the console's own colours, then drawn in the field's. A field
    // wider than a row is blanked a row's worth at a time.
    console_goto(column, row);
    char blanks[SCREEN_COLUMNS + 1];
    std::memset(blanks, ' ', SCREEN_COLUMNS);
    blanks[SCREEN_COLUMNS] = '\0';
    for (int left = width; left > 0; left -= SCREEN_COLUMNS)
        console_write(blanks + SCREEN_COLUMNS - (left < SCREEN_COLUMNS ? left : SCREEN_COLUMNS));
    redraw();
    cursor_show();

    int p = 0;
    std::int16_t result = 0;
    for (bool done = false; !done;) {
        console_goto(column + p, row);
        int key = console_read_key();
        if (key == 0) {
            switch (console_read_key()) {
                case SCAN_HOME: p = 0; break;
                case SCAN_LEFT: if (p > 0) --p; break;
                case SCAN_RIGHT: if (p < width - 1) ++p; break;
                case SCAN_END: p = width - 1; break;
                case SCAN_UP: done = true; result = SCAN_UP; break;
                case SCAN_DOWN: done = true; result = SCAN_DOWN; break;
                default: break;
            }
            continue;
        }
        result = static_cast<std::int8_t>(key);
        if (key == 13 || key == 27) done = true;
        if (key >= 32 && key <= 127) {
            buffer[p] = static_cast<char>(key);
            redraw();
            if (p < width - 1) ++p;
        }
        if (key == 8 && p > 0) {
            std::size_t length = std::strlen(buffer);
            std::memmove(buffer + p - 1, buffer + p, length - static_cast<std::size_t>(p) + 1);
            buffer[length - 1] = ' ';
            redraw();
            --p;
        }
        if (std::strchr(terminators, key)) done = true;
    }
    cursor_hide();
    return result;
}

}  // namespace textwin
