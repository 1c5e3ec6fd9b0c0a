// The console services on the scripted back end: the key sequence and its push-back, the cursor,
// console_write and console_clear in the console colours, and the line read for the archive module.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/textwin/screen_text.hpp"
#include "textwin/console.hpp"
#include "textwin/console_state.hpp"

namespace {

using namespace textwin;
using screen_text::attr_at;

TEST(ConsoleKeys, ExtendedKeyThenScanCodeAndOnePushBack) {
    console_use_script({'a', 0, 45, 13});
    EXPECT_EQ(console_read_key(), 'a');
    EXPECT_EQ(console_read_key(), 0);
    EXPECT_EQ(console_unread_key(99), 0);
    EXPECT_EQ(console_unread_key(98), -1);  // only one key can wait; the second changes nothing
    EXPECT_EQ(console_read_key(), 99);      // a pushed-back key comes first
    EXPECT_EQ(console_read_key(), 45);      // then the extended key's scan code
    // A hook that reads the scan code and gives it back: the next read sees it again.
    console_use_script({0, 72});
    EXPECT_EQ(console_read_key(), 0);
    EXPECT_EQ(console_unread_key(console_read_key()), 0);
    EXPECT_EQ(console_read_key(), 72);
    EXPECT_EQ(console_script_keys_left(), 0u);
}

TEST(ConsoleWrite, StartsInTheColoursUnderTheCursorAndRunsOn) {
    console_use_script({});
    screen_cells = console_text_screen();  // read back through the kit's reference, without video_init
    console_goto(79, 2);
    console_write("abc");
    EXPECT_EQ(screen_text::row(2, 79, 80), "ab");
    EXPECT_EQ(screen_text::row(3, 1, 1), "c");
    EXPECT_EQ(attr_at(79, 2), 0x07);
    EXPECT_EQ(console.cursor_column, 2);
    EXPECT_EQ(console.cursor_row, 3);
    console_goto(0, 5);   // off the screen: ignored
    console_goto(81, 5);
    console_goto(5, 26);
    EXPECT_EQ(console.cursor_column, 2);
    EXPECT_EQ(console.cursor_row, 3);
}

TEST(ConsoleWrite, PastTheLastCellTheGridScrollsUp) {
    console_use_script({});
    screen_cells = console_text_screen();  // read back through the kit's reference, without video_init
    console_goto(1, 1);
    console_write("top");
    console_goto(80, 25);
    console_set_background(1);
    console_write("xy");
    EXPECT_EQ(screen_text::row(1, 1, 3), "   ");
    EXPECT_EQ(screen_text::row(24, 80, 80), "x");
    EXPECT_EQ(screen_text::row(25, 1, 2), "y ");
    EXPECT_EQ(attr_at(1, 25), 0x17);
}

TEST(ConsoleClear, BlanksEverythingInTheCurrentColours) {
    console_use_script({});
    screen_cells = console_text_screen();
    console_goto(10, 10);
    console_set_background(0);
    console_set_foreground(7);
    console_set_background(12);  // each call changes only its own half
    console_clear();
    EXPECT_TRUE(screen_text::every_cell_is(' ', 0xC7));
    EXPECT_EQ(console.cursor_column, 1);
    EXPECT_EQ(console.cursor_row, 1);
}

TEST(ConsoleReadLine, EchoesKeepsAtMostMaxAndEndsOnEnter) {
    console_use_script({'n', 'e', 'w', 'x', 8, 'y', 0, 72, 27, 'z', 'q', 13});
    screen_cells = console_text_screen();
    console_goto(3, 4);
    char line[8];
    EXPECT_EQ(console_read_line(line, 4), 4u);
    EXPECT_STREQ(line, "newy");  // x taken back; z and q dropped; the arrow and Esc edit nothing
    EXPECT_EQ(screen_text::row(4, 3, 9), "newy   ");
    EXPECT_EQ(console_script_keys_left(), 0u);
}

TEST(ConsoleReadLine, WithoutAConsoleUpReadsStandardInput) {
    EXPECT_EXIT(
        {
            // A fresh process: no back end has been chosen, and standard input is no terminal.
            FILE* input = std::tmpfile();
            std::fputs("a name longer than kept\nrest", input);
            std::rewind(input);
            dup2(fileno(input), 0);
            console = {};
            char line[7];
            std::size_t n = console_read_line(line, 6);
            std::exit(n == 6 && std::string(line) == "a name" ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
