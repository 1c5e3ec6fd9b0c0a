// The console services the kit and the browser rely on: the keyboard with a one-key push-back, the
// cursor, string writing in the console colours, the 80x25 cell grid, the video service's cursor
// shape and blink switches, and the two data bytes that tell which display is attached.
//
// Two back ends sit under this interface: the real terminal (the default, taken over on first use)
// and a scripted one for tests, which reads keys from a list and shows nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace textwin {

inline constexpr int SCREEN_COLUMNS = 80;
inline constexpr int SCREEN_ROWS = 25;
inline constexpr int SCREEN_BYTES = SCREEN_COLUMNS * SCREEN_ROWS * 2;  // a character and an attribute per cell

// Waits for one key, without echo, and returns its byte; an extended key returns 0, and the next
// call its scan code. A pushed-back key comes first. Everything drawn is on screen before the wait.
int console_read_key();
// The next console_read_key returns key. Only one key can wait: a second push-back is refused
// (-1) and changes nothing; 0 when the key was taken.
int console_unread_key(int key);

void console_goto(int column, int row);  // 1-based; positions off the screen are ignored
// Writes at the cursor in the current colours and moves the cursor past the text; a line feed
// goes to column 1 of the next row, and writing past the last cell scrolls the grid up a row.
void console_write(const char* text);
void console_set_foreground(int colour);
void console_set_background(int colour);
void console_clear();  // the whole grid blank in the current colours, cursor at (1, 1)

// Shows the grid now rather than at the next key wait: for a screen that must stay up while the
// program works before it next reads a key.
void console_show();

// The video service. AH=01h: cursor shape from CH (start line, bit 5 hides it) and CL (end line).
// AX=1003h: BL=00h makes attribute bit 7 a bright background, BL=01h makes it blink.
struct VideoRegisters {
    std::uint8_t ah, al, bh, bl, ch, cl;
};
void bios_video_call(VideoRegisters& registers);

// The data bytes the display set-up reads, by their offset in the BIOS data area.
inline constexpr std::uint16_t BIOS_VIDEO_MODE = 0x49;    // 7: monochrome
inline constexpr std::uint16_t BIOS_EGA_OPTIONS = 0x87;   // bit 3: the EGA/VGA is not the active display
inline constexpr std::uint8_t VIDEO_MODE_MONOCHROME = 7;
inline constexpr std::uint8_t EGA_NOT_ACTIVE = 0x08;
std::uint8_t bios_data_byte(std::uint16_t offset);

// The colour text screen: SCREEN_BYTES bytes, row by row from the top-left. Cell (c, r) is at
// 160 * (r - 1) + 2 * (c - 1): its character byte (code page 437), then its attribute byte.
std::uint8_t* console_text_screen();

// Reads a line the way a full-screen program should while its screen is up: what is typed shows at
// the cursor, Backspace takes back the last character, Enter ends the line. Keeps at most max_chars
// characters (the rest are dropped), puts a NUL after them and returns the count. With no console
// up, reads a line from standard input instead.
std::size_t console_read_line(char* dest, std::size_t max_chars);

// Gives the terminal back as it was found: modes, cursor shown, normal screen. Safe to call any
// number of times; drawing or reading a key afterwards takes the terminal over again.
void console_restore();

// Run when Ctrl-C, Ctrl-\, a kill or a closed terminal ends the program, after the terminal is
// given back and before the signal takes its course. It runs inside a signal handler, so it may only
// do what one may (remove files with unlink, write to a descriptor). Null: nothing runs.
void console_set_signal_cleanup(void (*cleanup)());

// The scripted back end: from now on keys come from the list (bytes, and 0 followed by a scan code
// for an extended key), nothing is shown, and the data bytes read as given. Resets the grid to
// light grey blanks, the cursor to (1, 1) and drops any waiting key. Running out of keys aborts.
void console_use_script(const int* keys, std::size_t count, std::uint8_t video_mode = 3, std::uint8_t ega_options = 0);
inline void console_use_script(std::initializer_list<int> keys, std::uint8_t video_mode = 3, std::uint8_t ega_options = 0) {
    console_use_script(keys.begin(), keys.size(), video_mode, ega_options);
}
std::size_t console_script_keys_left();
// Called each time the program waits for a scripted key, with the grid as a display would show it
// then; null for none. console_use_script clears it.
void console_script_on_key_wait(void (*observer)());

}  // namespace textwin
