// Everything the browser draws outside the two list selectors: the main screen with its three
// windows, the list window's title row, the count line, the About box and the error box.
#pragma once

#include <cstdint>

namespace browser {

// The browsing list's rectangle inside the list window, and its colours.
inline constexpr std::int16_t LIST_LEFT = 5, LIST_TOP = 12, LIST_RIGHT = 50, LIST_BOTTOM = 23;
inline constexpr std::uint8_t LIST_BG = 15, LIST_FG = 0;

void screen_draw_main();
// A path too long for the bar runs on past it; a title written after such a one draws the main
// screen again first, so its callers write the count line and the list page after it.
void screen_show_level_title(const char* path);
void screen_show_count(std::int16_t count);
void screen_show_about();  // does not wait for a key: its callers do

// Repaints the browsing list's page from entry first of the level, over what is there.
void screen_draw_list_page(std::int16_t first);

// Waits for one key press and drops it, an extended key's scan code included, so that the key that
// closes a box never reaches whatever reads keys next.
void wait_for_any_key();

inline constexpr std::int16_t ERROR_FATAL = 0, ERROR_NON_FATAL = -1;

// The error box. A fatal kind (0 or more) ends the program once a key is pressed; a non-fatal one
// (negative) redraws the main screen and the list page from its first entry and returns.
void report_error(std::int16_t kind, const char* message);
[[noreturn]] void report_fatal(const char* message);  // report_error with the fatal kind

// The end of the program through Alt-X or a fatal box: the screen cleared to light grey on black,
// the work file deleted, exit status 0.
[[noreturn]] void browser_exit();

}  // namespace browser
