// The main screen, the list window's title row, the count line and the About box: fixed texts at
// fixed places, all through the window kit.
#include "browser/screens.hpp"

#include <cstdio>
#include <cstring>

#include "browser/browser_state.hpp"
#include "textwin/cells.hpp"
#include "textwin/console.hpp"
#include "textwin/list_select.hpp"
#include "textwin/window.hpp"

namespace browser {
namespace {

using textwin::put_text_at;

constexpr std::uint8_t TEXT_BG = 15, TEXT_FG = 0;    // black on white
constexpr std::uint8_t TITLE_BG = 9, TITLE_FG = 15;  // white on light blue
constexpr std::size_t TITLE_BAR_ROOM = 48;            // columns 5 to 52 of the list window's title bar

// The library's name, date and song total are fixed texts of this edition, not counted.
constexpr int TOTAL_SONGS = 9982;

struct PlacedText {
    std::int8_t column, row;
    const char* text;
};

constexpr PlacedText KEYS_HELP[] = {
    {57, 6, "Alt-V   View Song"},   {57, 7, "Alt-D   Dump Song"},  {57, 8, "Alt-P   Print Song"},
    {57, 9, "Alt-X   Exit"},        {57, 10, "Alt-A   About"},     {57, 12, "Enter   Selector"},
    {57, 13, "Esc     Back"},       {57, 14, "Tab     Next Item"}, {57, 15, "Up      Prev Item"},
    {57, 16, "Down    Next Item"},  {57, 17, "PgUp    Prev Page"}, {57, 18, "PgDn    Next Page"},
    {57, 19, "Home    First Item"}, {57, 20, "End     Last Item"},
};

}  // namespace

void screen_draw_main() {
    level_title_ran_past_bar = false;
    textwin::clear_box(1, 1, 80, 25, 8, 0);
    char title_bar[81];
    std::snprintf(title_bar, sizeof title_bar, "%27s%-53s", "", "Fretquill  ver 1.0");
    put_text_at(1, 1, title_bar, TITLE_BG, TITLE_FG);
    textwin::clear_box(1, 2, 80, 2, 15, 0);
    textwin::draw_window(nullptr, 3, 10, 52, 24, "Main Items List");
    textwin::draw_window(nullptr, 55, 4, 78, 24, "Keys Help");
    textwin::draw_window(nullptr, 3, 4, 52, 8, "Library Information");

    char total[32];
    std::snprintf(total, sizeof total, "Total Songs    - %d", TOTAL_SONGS);
    put_text_at(5, 5, "Library Name   - Full Library ver 1.0", TEXT_BG, TEXT_FG);
    put_text_at(5, 6, "Creation Date  - Aug 3 1995", TEXT_BG, TEXT_FG);
    put_text_at(5, 7, total, TEXT_BG, TEXT_FG);
    put_text_at(5, 8, "Cur Item Songs - ", TEXT_BG, TEXT_FG);
    for (const PlacedText& line : KEYS_HELP) put_text_at(line.column, line.row, line.text, TEXT_BG, TEXT_FG);
}

void screen_show_level_title(const char* path) {
    // What a longer path shown before wrote past the bar would stay under a shorter one: the main
    // screen is drawn again first. The callers write the count and the list page after the title.
    if (level_title_ran_past_bar) screen_draw_main();
    char blanks[51];
    std::snprintf(blanks, sizeof blanks, "%50s", "");  // the list window's whole title bar
    put_text_at(3, 10, blanks, TITLE_BG, TITLE_FG);
    if (path[0] == '\0') put_text_at(20, 10, "Main Item List", TITLE_BG, TITLE_FG);
    else put_text_at(5, 10, path, TITLE_BG, TITLE_FG);
    level_title_ran_past_bar = std::strlen(path) > TITLE_BAR_ROOM;
}

void screen_show_count(std::int16_t count) {
    // The trailing blanks wipe the digits of a longer number written before.
    char line[48];
    std::snprintf(line, sizeof line, "Cur Item Songs - %d              ", count);
    put_text_at(5, 8, line, TEXT_BG, TEXT_FG);
}

void screen_show_about() {
    textwin::draw_window(nullptr, 20, 8, 60, 17, "About FQL ver 1.0");
    put_text_at(23, 10, "F r e t q u i l l", TEXT_BG, TEXT_FG);
    put_text_at(35, 12, "Version 1.0", TEXT_BG, TEXT_FG);
    put_text_at(30, 14, "Guitar songs with chords", TEXT_BG, TEXT_FG);
    put_text_at(30, 16, "Browse, view, print, save", TEXT_BG, TEXT_FG);
}

void screen_draw_list_page(std::int16_t first) {
    textwin::list_draw_page(item_table, item_count, LIST_LEFT, LIST_TOP, LIST_RIGHT, LIST_BOTTOM, LIST_BG, LIST_FG,
                            first);
}

void wait_for_any_key() {
    if (textwin::console_read_key() == 0) textwin::console_read_key();
}

}  // namespace browser
