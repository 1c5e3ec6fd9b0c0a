// Everything the console layer remembers, in one place, and the seam between the console services
// and their two back ends. Only the console's own files, and tests that look inside it, include this.
#pragma once

#include <termios.h>

#include <cstddef>
#include <cstdint>

#include "textwin/console.hpp"
#include "textwin/key_decoder.hpp"

namespace textwin {

struct ConsoleBackend {
    bool (*take_over)();                  // makes the display show the grid; false when there is none
    Key (*wait_key)();                    // waits for the next key press
    void (*present)();                    // shows the cells and the cursor that changed since last shown
    void (*give_back)();                  // restores the display as it was found
    std::uint8_t (*bios_byte)(std::uint16_t offset);
};

extern const ConsoleBackend terminal_backend;
extern const ConsoleBackend scripted_backend;

inline constexpr std::size_t SCRIPT_CAPACITY = 1024;
inline constexpr std::size_t RESTORE_SEQUENCE_CAPACITY = 256;
inline constexpr std::size_t INPUT_CAPACITY = 64;

struct ConsoleState {
    // The grid the kit writes, and the copy of it the display last showed.
    std::uint8_t cells[SCREEN_BYTES];
    std::uint8_t shown[SCREEN_BYTES];
    bool shown_is_stale;  // the display must be painted in full (start, resize, blink switch)

    int cursor_column, cursor_row;  // 1-based
    bool cursor_hidden;
    std::uint8_t colours;            // attribute used by console_write and console_clear
    bool bright_backgrounds;         // attribute bit 7: bright background, not blinking

    int pushed_back_key;    // -1: none
    int pending_scan_code;  // the second half of an extended key already read; -1: none

    const ConsoleBackend* backend;  // null until first use
    bool taken_over;                // the back end shows the grid and reads the keys

    // The real terminal: what it could do when probed, how it was found, how to give it back.
    bool probed;
    bool is_terminal;      // standard input and output are both a terminal
    int colour_count;      // from terminfo; 0 when the terminal is unknown
    int height, width;     // in cells, as probed and after every resize
    bool full_colour;      // 16 colours and 256 pairs: every attribute has a pair of its own
    void* screen;          // the curses screen, once made
    struct termios saved_modes;
    char restore_sequence[RESTORE_SEQUENCE_CAPACITY];  // written from a signal handler, so prebuilt
    std::size_t restore_length;
    void (*signal_cleanup)();  // the program's own tidying when a signal ends it
    int wakeup_pipe[2];    // the resize signal's note to the key wait
    std::uint8_t input[INPUT_CAPACITY];  // bytes read from the terminal not yet decoded
    std::size_t input_length;

    // The scripted back end.
    std::uint8_t script[SCRIPT_CAPACITY];
    std::size_t script_length, script_position;
    std::uint8_t script_video_mode, script_ega_options;
    void (*script_observer)();
};

extern ConsoleState console;

}  // namespace textwin
