// The console services over whichever back end is in use. The grid lives here, not in a back end:
// the kit writes it directly, and a back end only shows it, which it does when the program is about
// to wait for a key, or when asked to before slow work. So a whole screen drawn between two keys
// reaches the terminal in one update.
#include "textwin/console.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "textwin/console_state.hpp"

namespace textwin {

ConsoleState console;

namespace {

void reset_grid_and_keys() {
    for (int i = 0; i < SCREEN_BYTES; i += 2) {
        console.cells[i] = ' ';
        console.cells[i + 1] = 0x07;
    }
    console.shown_is_stale = true;
    console.cursor_column = console.cursor_row = 1;
    console.cursor_hidden = false;
    // The console colours start as those of the cell under the cursor, bit 7 cleared.
    console.colours = console.cells[1] & 0x7F;
    console.bright_backgrounds = false;
    console.pushed_back_key = console.pending_scan_code = -1;
}

const ConsoleBackend& backend() {
    if (!console.backend) {
        console.backend = &terminal_backend;
        reset_grid_and_keys();
    }
    return *console.backend;
}

// The display is taken over on first use rather than at start, so that the display checks and
// their refusals run on the normal screen.
bool display_up() {
    if (!console.taken_over) console.taken_over = backend().take_over();
    return console.taken_over;
}

std::uint8_t* cell_under_cursor() {
    return console.cells + 160 * (console.cursor_row - 1) + 2 * (console.cursor_column - 1);
}

void scroll_grid_up() {
    std::memmove(console.cells, console.cells + 160, SCREEN_BYTES - 160);
    for (int i = SCREEN_BYTES - 160; i < SCREEN_BYTES; i += 2) {
        console.cells[i] = ' ';
        console.cells[i + 1] = console.colours;
    }
}

void put_at_cursor(std::uint8_t byte) {
    if (byte == '\n') {
        console.cursor_column = SCREEN_COLUMNS + 1;
    } else {
        std::uint8_t* cell = cell_under_cursor();
        cell[0] = byte;
        cell[1] = console.colours;
        ++console.cursor_column;
    }
    if (console.cursor_column > SCREEN_COLUMNS) {
        console.cursor_column = 1;
        if (++console.cursor_row > SCREEN_ROWS) {
            scroll_grid_up();
            console.cursor_row = SCREEN_ROWS;
        }
    }
}

// Backspace on the screen: the cursor steps back one cell, across a row start if need be, and
// that cell is blanked.
void take_back_at_cursor() {
    if (--console.cursor_column < 1) {
        console.cursor_column = SCREEN_COLUMNS;
        if (--console.cursor_row < 1) console.cursor_row = console.cursor_column = 1;
    }
    cell_under_cursor()[0] = ' ';
}

std::size_t read_line_from_stdin(char* dest, std::size_t max_chars) {
    std::size_t kept = 0;
    for (int c; (c = std::getchar()) != EOF && c != '\n';)
        if (kept < max_chars) dest[kept++] = static_cast<char>(c);
    dest[kept] = '\0';
    return kept;
}

}  // namespace

int console_read_key() {
    display_up();
    if (console.pushed_back_key >= 0) {
        int key = console.pushed_back_key;
        console.pushed_back_key = -1;
        return key;
    }
    if (console.pending_scan_code >= 0) {
        int scan = console.pending_scan_code;
        console.pending_scan_code = -1;
        return scan;
    }
    backend().present();
    Key key = backend().wait_key();
    if (key.byte == 0) console.pending_scan_code = key.scan;
    return key.byte;
}

int console_unread_key(int key) {
    if (console.pushed_back_key >= 0) return -1;
    console.pushed_back_key = key & 0xFF;
    return 0;
}

void console_goto(int column, int row) {
    if (column < 1 || column > SCREEN_COLUMNS || row < 1 || row > SCREEN_ROWS) return;
    display_up();
    console.cursor_column = column;
    console.cursor_row = row;
}

void console_write(const char* text) {
    display_up();
    for (const char* p = text; *p; ++p) put_at_cursor(static_cast<std::uint8_t>(*p));
}

void console_set_foreground(int colour) {
    console.colours = static_cast<std::uint8_t>((console.colours & 0xF0) | (colour & 0x0F));
}

void console_set_background(int colour) {
    console.colours = static_cast<std::uint8_t>((console.colours & 0x0F) | ((colour & 0x0F) << 4));
}

void console_clear() {
    display_up();
    for (int i = 0; i < SCREEN_BYTES; i += 2) {
        console.cells[i] = ' ';
        console.cells[i + 1] = console.colours;
    }
    console.cursor_column = console.cursor_row = 1;
}

void console_show() {
    if (display_up()) backend().present();
}

void bios_video_call(VideoRegisters& registers) {
    display_up();
    if (registers.ah == 0x01) {
        console.cursor_hidden = (registers.ch & 0x20) != 0;
    } else if (registers.ah == 0x10 && registers.al == 0x03) {
        console.bright_backgrounds = registers.bl == 0;
        console.shown_is_stale = true;
    }
}

std::uint8_t bios_data_byte(std::uint16_t offset) { return backend().bios_byte(offset); }

std::uint8_t* console_text_screen() {
    backend();
    return console.cells;
}

std::size_t console_read_line(char* dest, std::size_t max_chars) {
    if (!display_up()) return read_line_from_stdin(dest, max_chars);
    bool was_hidden = console.cursor_hidden;
    console.cursor_hidden = false;  // the user sees where the next character goes
    std::size_t kept = 0;
    for (int key; (key = console_read_key()) != 13;) {
        if (key == 0) {
            console_read_key();  // an extended key's scan code: no such key edits a line
        } else if (key == 8) {
            if (kept > 0) {
                --kept;
                take_back_at_cursor();
            }
        } else if (key >= 32 && kept < max_chars) {
            dest[kept++] = static_cast<char>(key);
            put_at_cursor(static_cast<std::uint8_t>(key));
        }
    }
    dest[kept] = '\0';
    console.cursor_hidden = was_hidden;
    return kept;
}

void console_set_signal_cleanup(void (*cleanup)()) { console.signal_cleanup = cleanup; }

void console_restore() {
    if (console.backend && console.taken_over) {
        console.backend->give_back();
        console.taken_over = false;
    }
}

void console_use_script(const int* keys, std::size_t count, std::uint8_t video_mode, std::uint8_t ega_options) {
    if (count > SCRIPT_CAPACITY) {
        std::fputs("console_use_script: too many keys\n", stderr);
        std::abort();
    }
    console_restore();
    console.backend = &scripted_backend;
    console.taken_over = false;
    reset_grid_and_keys();
    for (std::size_t i = 0; i < count; ++i) console.script[i] = static_cast<std::uint8_t>(keys[i]);
    console.script_length = count;
    console.script_position = 0;
    console.script_video_mode = video_mode;
    console.script_ega_options = ega_options;
    console.script_observer = nullptr;
}

void console_script_on_key_wait(void (*observer)()) { console.script_observer = observer; }

std::size_t console_script_keys_left() { return console.script_length - console.script_position; }

}  // namespace textwin
