// The list selector on the browser's own list area (columns 5 to 50, rows 12 to 23: m = 11), seen
// at every key wait: which item is on the first row, and which row carries the highlight.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/textwin/screen_text.hpp"
#include "textwin/list_select.hpp"

namespace {

using namespace textwin;
using Seen = std::vector<std::string>;

// BOTTOM - TOP is 11, so the area shows 12 items and the highlight row runs from 0 to 11. With 30
// items the first row can hold item 18 at the furthest, as 18 + 11 = 29.
constexpr std::int16_t LEFT = 5, TOP = 12, RIGHT = 50, BOTTOM = 23;
constexpr std::uint8_t BG = 15, FG = 0, HIGHLIGHT_BG = 1, HIGHLIGHT_FG = 14;
constexpr std::uint16_t ALL_KEYS = 0x7FF;
// An extended key takes two script entries, a 0 and then the scan code, so tests must always list
// both halves.
constexpr int PGUP[] = {0, 73}, PGDN[] = {0, 81}, UP[] = {0, 72}, DOWN[] = {0, 80}, HOME[] = {0, 71}, END[] = {0, 79};

// There are 40 filled records but at most 30 are passed as the count, so an item drawn past the
// end would show up as "item 30" or later.
ItemRecord items[40];
// Grows by one entry per key wait. Only start empties it, so a second run in the same test adds to
// the first one's entries.
Seen seen;

// On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an empty
// string.
std::string area_text(int row) {
    std::string text = screen_text::row(row, LEFT, RIGHT);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// What the user sees at a key wait, as "first row item | highlight row: item".
void note_screen() {
    std::string highlight = "none";
    // The search goes one row beyond the area on each side, so a highlight painted outside it is
    // reported as row -1 or 12 instead of being missed.
    for (int row = TOP - 1; row <= BOTTOM + 1; ++row)
        if (screen_text::attr_at(LEFT, row) == HIGHLIGHT_BG * 16 + HIGHLIGHT_FG)
            highlight = std::to_string(row - TOP) + ": " + area_text(row);
    seen.push_back(area_text(TOP) + " | " + highlight);
}

// start has to come before run when a test looks at seen or at the item texts, since it fills both
// the screen and the records.
class ListSelect : public testing::Test {
protected:
    void start(std::initializer_list<int> keys) {
        screen_text::start(keys);
        // The surroundings get attribute 0x80 and the area 0xF0. Both differ from the highlight's
        // 0x1E, which is how note_screen finds the bar.
        clear_box(1, 1, 80, 25, 8, 0);
        clear_box(LEFT, TOP, RIGHT, BOTTOM, BG, FG);
        for (int i = 0; i < 40; ++i) std::snprintf(items[i].text, sizeof items[i].text, "item %02d", i);
        seen.clear();
        console_script_on_key_wait(note_screen);
    }
    // selected goes in as the starting index and comes back as the final one. Each run also checks
    // that the selector read the script to its end.
    int run(std::int16_t count, std::int16_t& selected, std::uint16_t flags = ALL_KEYS, ListHook hook = nullptr) {
        int key = list_select(items, count, &selected, LEFT, TOP, RIGHT, BOTTOM, BG, FG, HIGHLIGHT_BG, HIGHLIGHT_FG,
                              flags, hook);
        EXPECT_EQ(console_script_keys_left(), 0u);
        return key;
    }
};

// A page key moves the selection by 11: items 0, 11, 22, then 33 cut to 29. Going up it is 18, 7,
// then -4 raised to 0. The first row follows only when the target lies off the page.
TEST_F(ListSelect, PagingThroughThirtyItems) {
    start({PGDN[0], PGDN[1], PGDN[0], PGDN[1], PGDN[0], PGDN[1], PGUP[0], PGUP[1], PGUP[0], PGUP[1], PGUP[0], PGUP[1], 27});
    std::int16_t selected = 0;
    EXPECT_EQ(run(30, selected), 27);
    EXPECT_EQ(seen, (Seen{
                        "item 00 | 0: item 00",
                        "item 00 | 11: item 11",  // the first PgDn only moves the highlight
                        "item 11 | 11: item 22",
                        "item 18 | 11: item 29",  // pulled back so the last item sits on the last row
                        "item 18 | 0: item 18",
                        "item 07 | 0: item 07",
                        "item 00 | 0: item 00",
                    }));
    EXPECT_EQ(selected, 0);
}

TEST_F(ListSelect, EndThenEnterReturnsTheLastIndex) {
    start({END[0], END[1], 13});
    std::int16_t selected = 0;
    EXPECT_EQ(run(30, selected), 13);
    EXPECT_EQ(seen, (Seen{"item 00 | 0: item 00", "item 18 | 11: item 29"}));
    EXPECT_EQ(selected, 29);
}

// Starting at item 11 puts the highlight on the last row at once, so the first Down has to scroll:
// item 12 stays on row 11 and the first row becomes item 1.
TEST_F(ListSelect, DownOffTheLastRowScrollsByOneAndNothingWraps) {
    start({DOWN[0], DOWN[1], UP[0], UP[1], END[0], END[1], DOWN[0], DOWN[1], HOME[0], HOME[1], UP[0], UP[1], 13});
    std::int16_t selected = 11;
    EXPECT_EQ(run(30, selected), 13);
    EXPECT_EQ(seen, (Seen{
                        "item 00 | 11: item 11",
                        "item 01 | 11: item 12",
                        "item 01 | 10: item 11",
                        "item 18 | 11: item 29",
                        "item 18 | 11: item 29",  // Down on the last item stays
                        "item 00 | 0: item 00",
                        "item 00 | 0: item 00",  // Up on the first item stays
                    }));
    EXPECT_EQ(selected, 0);
}

// The first row is worked out from the starting index: 20 - 11 = 9.
TEST_F(ListSelect, AnEntryBeyondTheFirstPageEndsUpOnTheLastRow) {
    start({HOME[0], HOME[1], 13});
    std::int16_t selected = 20;
    EXPECT_EQ(run(30, selected), 13);
    EXPECT_EQ(seen, (Seen{"item 09 | 11: item 20", "item 00 | 0: item 00"}));
}

// Five items fit in twelve rows, so the first row stays at item 0 and both PgDn and End stop at
// item 4.
TEST_F(ListSelect, ShortListNeverScrolls) {
    start({PGDN[0], PGDN[1], HOME[0], HOME[1], END[0], END[1], PGDN[0], PGDN[1], 13});
    std::int16_t selected = -3;  // a negative index on entry counts as 0
    EXPECT_EQ(run(5, selected), 13);
    EXPECT_EQ(seen, (Seen{"item 00 | 0: item 00", "item 00 | 4: item 04", "item 00 | 0: item 00",
                          "item 00 | 4: item 04", "item 00 | 4: item 04"}));
    EXPECT_EQ(selected, 4);
    EXPECT_EQ(area_text(TOP + 5), "");  // rows without an item are left as they were
}

TEST_F(ListSelect, EachKeyMovesOnlyWhenItsFlagIsSet) {
    struct Case {
        std::uint16_t flag;
        std::vector<int> keys;
        int moved_to;  // from item 5
    } cases[] = {
        {LS_UP, {0, 72}, 4},     {LS_DOWN, {0, 80}, 6}, {LS_LEFT, {0, 75}, 4}, {LS_RIGHT, {0, 77}, 6},
        {LS_TAB, {9}, 6},        {LS_PGUP, {0, 73}, 0}, {LS_PGDN, {0, 81}, 16}, {LS_END, {0, 79}, 29},
        {LS_HOME, {0, 71}, 0},
    };
    for (const Case& c : cases) {
        for (bool flag_set : {true, false}) {
            std::vector<int> keys = c.keys;
            keys.push_back(13);
            // The script is set here directly because start takes only a braced list and these
            // keys are a vector. The item texts do not matter, as only the index is checked.
            console_use_script(keys.data(), keys.size());
            video_init();
            std::int16_t selected = 5;
            // Enter stays enabled in both rounds, because the 13 added to the keys is what ends
            // the run when the tested key is switched off.
            std::uint16_t flags = static_cast<std::uint16_t>(LS_ENTER_EXITS | (flag_set ? c.flag : 0));
            EXPECT_EQ(run(30, selected, flags), 13);
            // With the flag clear the key is read and dropped, so the index is still 5.
            EXPECT_EQ(selected, flag_set ? c.moved_to : 5) << c.flag << (flag_set ? " set" : " clear");
        }
    }
}

TEST_F(ListSelect, EnterAndEscEndOnlyWhenEnabled) {
    start({13, 27});
    std::int16_t selected = 2;
    // Two key waits are expected: one for the Enter that is ignored and one for the Esc that ends
    // the run.
    EXPECT_EQ(run(30, selected, LS_DOWN | LS_ESC_EXITS), 27);  // the viewer's way: Enter does nothing
    EXPECT_EQ(seen.size(), 2u);
    console_use_script({27, 'x', 13});
    EXPECT_EQ(run(30, selected, LS_DOWN | LS_ENTER_EXITS), 13);
    EXPECT_EQ(selected, 2);
}

// The hook gets the key by pointer before the selector acts on it, so writing 27 there has the
// same effect as pressing Esc.
void hook_ends_with_esc(std::int16_t*, std::int16_t*, std::uint8_t* key) {
    if (*key == 'q') *key = 27;
}

// Behaves as the browser's hook does: reads the scan code itself, takes Alt-X, and gives every
// other extended key back to the selector.
int hook_calls;
std::vector<std::string> hook_saw;
// The index in selected is relative to the first visible row, so the item's place in the list is
// the sum of both values: 11 + 11 = 22 in the test below.
void hook_like_the_browser(std::int16_t* selected, std::int16_t* top_offset, std::uint8_t* key) {
    ++hook_calls;
    if (*key != 0) return;
    int scan = console_read_key();
    if (scan == 45) {
        // Storing the nonzero scan code also tells the selector that this is no longer an extended
        // key, so it does not read a second code and swallow the next key.
        hook_saw.push_back("Alt-X on item " + std::to_string(*top_offset + *selected) + " (row " +
                           std::to_string(*selected) + ")");
        *key = static_cast<std::uint8_t>(scan);
        return;
    }
    // The console holds only one pushed-back key, and the slot is free here because the scan code
    // has just been read. The key stays 0, so the selector reads that code next.
    console_unread_key(scan);
    *key = 0;
}

TEST_F(ListSelect, HookThatSetsEscEndsTheSelection) {
    start({'q'});
    std::int16_t selected = 3;
    EXPECT_EQ(run(30, selected, ALL_KEYS, hook_ends_with_esc), 27);
    EXPECT_EQ(selected, 3);
}

TEST_F(ListSelect, HookSeesTheRelativeIndexAndGivesKeysBack) {
    start({PGDN[0], PGDN[1], PGDN[0], PGDN[1], 0, 45, DOWN[0], DOWN[1], 27});
    // These two are not reset by start, so a test that uses this hook clears them itself.
    hook_calls = 0;
    hook_saw.clear();
    std::int16_t selected = 0;
    EXPECT_EQ(run(30, selected, ALL_KEYS, hook_like_the_browser), 27);
    // One call for each key, not for each script entry: two PgDn, Alt-X, Down and Esc. A scan code
    // that was pushed back does not bring another call.
    EXPECT_EQ(hook_calls, 5);
    EXPECT_EQ(hook_saw, (std::vector<std::string>{"Alt-X on item 22 (row 11)"}));
    EXPECT_EQ(seen.back(), "item 12 | 11: item 23");  // the arrow given back still moved the bar
    EXPECT_EQ(selected, 23);
}

// With no items the movement keys change nothing, and the result of -1 must be checked before it
// is used as an index.
TEST_F(ListSelect, EmptyListPaintsNoHighlightAndReturnsMinusOne) {
    start({DOWN[0], DOWN[1], END[0], END[1], UP[0], UP[1], 13});
    std::int16_t selected = 0;
    EXPECT_EQ(run(0, selected), 13);
    EXPECT_EQ(seen, (Seen{" | none", " | none", " | none", " | none"}));
    EXPECT_EQ(screen_text::attr_at(LEFT, TOP - 1), 0x80);  // the row above the area is untouched
    EXPECT_EQ(selected, -1);
}

// The text runs from column 3 to column 7, five characters, and column 8 stays free. Shorter texts
// are not padded, and rows without an item keep their dots.
TEST(ListDrawPage, CutsEachTextOneShortOfTheRightColumn) {
    screen_text::start();
    screen_text::fill_screen('.', 0x07);
    static ItemRecord page[3] = {};
    std::snprintf(page[0].text, sizeof page[0].text, "abcdefgh");
    std::snprintf(page[1].text, sizeof page[1].text, "xy");
    std::memset(page[2].text, 'z', sizeof page[2].text);  // no NUL: the record still ends the text
    // None of these four bytes is zero, so the offset cannot pass for the missing NUL of the text.
    page[2].offset = 0x41414141;
    list_draw_page(page, 3, 3, 2, 8, 6, 1, 15, 0);
    EXPECT_EQ(screen_text::rows(1, 6, 1, 10), (std::vector<std::string>{
                                                  "..........",
                                                  "..abcde...",
                                                  "..xy......",
                                                  "..zzzzz...",
                                                  "..........",
                                                  "..........",
                                              }));
    EXPECT_EQ(screen_text::attr_at(3, 2), 0x1F);
    EXPECT_EQ(screen_text::attr_at(8, 2), 0x07);
    // Item 2 moves to the first row, while "xy" from the earlier call stays on row 3. Drawing does
    // not clear leftover rows, so a caller showing fewer items has to blank the area first.
    list_draw_page(page, 3, 3, 2, 8, 6, 1, 15, 2);  // from item 2: one row drawn
    EXPECT_EQ(screen_text::row(2, 1, 10), "..zzzzz...");
    EXPECT_EQ(screen_text::row(3, 1, 10), "..xy......");
}

}  // namespace
