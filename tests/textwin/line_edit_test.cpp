// The line editor fed by scripted keys: what ends up in the buffer, what it returns, where the
// cursor stands, and what the field shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/textwin/screen_text.hpp"
#include "textwin/console_state.hpp"
#include "textwin/line_edit.hpp"

namespace {

using namespace textwin;

// One editing session: the buffer and keys that go in, and the state checked after the editor
// returns. Each before text is as long as its width, so buffer and field can be compared whole.
struct Case {
    const char* what;
    std::string before;      // the buffer handed to the editor
    std::int16_t width;
    std::vector<int> keys;
    const char* terminators;
    std::string after;
    int result;
    int cursor_offset;       // p at the last key wait
};

// In "Home and Left" the buffer goes from "ab" to "cb" after Home and c, the second Left stays at
// 0, and d gives "db" with the cursor at 1. Backspace on D in "ABCD" removes C, pulls the rest
// left and blanks the end. The byte 0xE9 is 233, which as a signed char is 233 - 256 = -23.
const Case cases[] = {
    {"two letters and Enter", std::string(30, ' '), 30, {'h', 'i', 13}, "", "hi" + std::string(28, ' '), 13, 2},
    {"Backspace at position 0", "abc ", 4, {8, 13}, "", "abc ", 13, 0},
    {"Backspace at position 3", "ABCD    ", 8, {0, 77, 0, 77, 0, 77, 8, 13}, "", "ABD     ", 13, 2},
    {"last position overwrites", "    ", 4, {0, 79, 'x', 'y', 'z', 27}, "", "   z", 27, 3},
    {"Up ends and keeps edits", "    ", 4, {'a', 0, 72}, "", "a   ", 72, 1},
    {"Down ends and keeps edits", "    ", 4, {'a', 'b', 0, 80}, "", "ab  ", 80, 2},
    {"Esc keeps edits", "    ", 4, {'a', 27}, "", "a   ", 27, 1},
    {"control bytes are ignored", "    ", 4, {1, 9, 31, 'a', 13}, "", "a   ", 13, 1},
    {"high bytes are not stored", "    ", 4, {0x82, 0xFF, 'a', 13}, "", "a   ", 13, 1},
    {"Delete and Insert do nothing", "ab  ", 4, {0, 83, 0, 82, 13}, "", "ab  ", 13, 0},
    {"Home and Left", "    ", 4, {'a', 'b', 0, 71, 'c', 0, 75, 0, 75, 'd', 13}, "", "db  ", 13, 1},
    {"width 1: Right and End stay, typing replaces", " ", 1, {0, 77, 0, 79, 'a', 'b', 13}, "", "b", 13, 0},
    {"printable terminator is stored, then ends", "    ", 4, {'a', '/'}, "/", "a/  ", '/', 1},
    {"control terminator ends", "    ", 4, {'a', 9}, "\t", "a   ", 9, 1},
    {"terminators are not looked at for extended keys", "    ", 4, {'a', 0, 'G', 13}, "G", "a   ", 13, 0},  // scan 71 is Home
    {"high-byte terminator comes back sign-extended", "    ", 4, {0xE9}, "\xE9", "    ", -23, 0},
};

// Overwritten at each key wait, so once the editor returns it holds the column of the last wait.
int last_cursor_column;
void note_cursor() { last_cursor_column = console.cursor_column; }

TEST(EditLine, Cases) {
    for (const Case& c : cases) {
        console_use_script(c.keys.data(), c.keys.size());
        video_init();
        console_script_on_key_wait(note_cursor);
        // The editor works in place, so each case gets a writable copy. The added NUL lets the
        // result be read back as a C string.
        std::vector<char> buffer(c.before.begin(), c.before.end());
        buffer.push_back('\0');
        int result = edit_line(10, 7, c.width, 1, 15, buffer.data(), c.terminators);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(std::string(buffer.data()), c.after) << c.what;
        // The field starts at column 10, so the difference is the offset within the text: after
        // "hi" the cursor is at column 12, offset 2.
        EXPECT_EQ(last_cursor_column - 10, c.cursor_offset) << c.what;
        // A key left over would mean that the editor ended before the key meant to end it.
        EXPECT_EQ(console_script_keys_left(), 0u) << c.what;
        EXPECT_TRUE(console.cursor_hidden) << c.what;
        // The columns are inclusive, so width 4 covers 10 to 13. The screen must match the buffer,
        // trailing blanks included.
        EXPECT_EQ(screen_text::row(7, 10, 10 + c.width - 1), c.after) << c.what;
        EXPECT_EQ(screen_text::attr_at(10, 7), 0x1F) << c.what;
    }
}

TEST(EditLine, CursorShowsOnlyWhileEditing) {
    console_use_script({'a', 13});
    video_init();
    bool shown_while_waiting = false;
    // The hook is a lambda without captures and cannot name a local variable, but it can reach one
    // through a static pointer.
    static bool* shown = &shown_while_waiting;
    console_script_on_key_wait([] { *shown = !console.cursor_hidden; });
    char buffer[] = "   ";
    edit_line(1, 1, 3, 0, 7, buffer, "");
    EXPECT_TRUE(shown_while_waiting);
    EXPECT_TRUE(console.cursor_hidden);
}

// Two colour pairs meet in one field: text cells take the editor's 1 and 15 (0x1F), while cells
// past the end of the text keep the console's 4 and 2 (0x42).
TEST(EditLine, FieldIsFirstBlankedInTheConsoleColours) {
    console_use_script({13});
    video_init();
    console_set_background(4);
    console_set_foreground(2);
    char buffer[] = "ab";  // shorter than the width: the rest of the field shows the console's blanks
    edit_line(5, 3, 4, 1, 15, buffer, "");
    EXPECT_EQ(screen_text::row(3, 5, 8), "ab  ");
    EXPECT_EQ(screen_text::attr_at(6, 3), 0x1F);
    EXPECT_EQ(screen_text::attr_at(7, 3), 0x42);
}

// From column 1 of row 3, a width of 100 covers all 80 cells of that row and the first 20 of row
// 4. The dots show where blanking stops.
TEST(EditLine, FieldWiderThanARowIsBlankedInFull) {
    console_use_script({13});
    video_init();
    screen_text::fill_screen('.', 0x07);
    console_set_background(4);
    console_set_foreground(2);
    char buffer[] = "ab";  // as above: the rest of the 100 cells shows the console's blanks
    edit_line(1, 3, 100, 1, 15, buffer, "");
    EXPECT_EQ(screen_text::rows(2, 4, 1, 80), (std::vector<std::string>{
                                                  std::string(80, '.'),
                                                  "ab" + std::string(78, ' '),
                                                  std::string(20, ' ') + std::string(60, '.'),
                                              }));
    EXPECT_EQ(screen_text::attr_at(2, 3), 0x1F);
    EXPECT_EQ(screen_text::attr_at(80, 3), 0x42);
    // Column 20 is the last cell of the field and column 21 the first outside it, which keeps the
    // fill's 0x07.
    EXPECT_EQ(screen_text::attr_at(20, 4), 0x42);
    EXPECT_EQ(screen_text::attr_at(21, 4), 0x07);
}

TEST(EditLine, WidthBelowOneReadsNoKeyAndChangesNothing) {
    console_use_script({});
    video_init();
    char buffer[] = "x";
    // The result is the same 27 that Esc gives, so a caller cannot tell the two apart by it. The
    // script is empty because no key may be asked for.
    EXPECT_EQ(edit_line(1, 1, 0, 1, 15, buffer, ""), 27);
    EXPECT_STREQ(buffer, "x");
}

}  // namespace
