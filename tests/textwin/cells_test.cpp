// Display set-up and the three cell writers, read back from the grid.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.hpp"
#include "tests/textwin/screen_text.hpp"
#include "textwin/cells.hpp"
#include "textwin/console.hpp"
#include "textwin/console_state.hpp"

namespace {

using namespace textwin;
using screen_text::attr_at;
using screen_text::char_at;

// Runs video_init in a child process with its standard output in a file, and returns that output.
std::string refusal_output(std::uint8_t video_mode, std::uint8_t ega_options) {
    // The child inherits this directory as its current one, so the file it opens as out is the one
    // read back below.
    test_support::ScratchDir dir;
    // A refusal ends the process, hence the child. Standard output must be redirected before
    // video_init, or the message would miss the file. If video_init returns, status 99 fails the
    // check.
    EXPECT_EXIT(
        {
            console_use_script({}, video_mode, ega_options);
            if (!std::freopen("out", "w", stdout)) std::abort();
            video_init();
            std::exit(99);  // not refused
        },
        testing::ExitedWithCode(0), "");
    auto bytes = test_support::read_file("out");
    return std::string(bytes.begin(), bytes.end());
}

// With mode 7 and option bit 0x08 together the monochrome message wins. The texts are compared to
// the byte, spelling included.
TEST(VideoInit, RefusesMonochromeAndInactiveEgaWithStatusZero) {
    EXPECT_EQ(refusal_output(7, 0), "\n Error - program doesnt support monocrome display .\n");
    EXPECT_EQ(refusal_output(3, 0x08), "\n Error - program doesnt support cga display .\n");
    EXPECT_EQ(refusal_output(7, 0x08), "\n Error - program doesnt support monocrome display .\n");
}

// 0xF7 sets every bit but 0x08, so no other option bit may cause a refusal. This runs in the test
// process itself, which a refusal would end.
TEST(VideoInit, OtherOptionBitsLetStartUpGoOn) {
    console_use_script({}, 3, 0xF7);
    video_init();
    ASSERT_NE(screen_cells, nullptr);
    put_text_at(1, 1, "ok", 1, 15);
    EXPECT_EQ(screen_text::row(1, 1, 2), "ok");
}

TEST(VideoInit, SwitchesBlinkingOffAndHidesTheCursor) {
    console_use_script({});
    EXPECT_FALSE(console.bright_backgrounds);
    video_init();
    EXPECT_TRUE(console.bright_backgrounds);
    EXPECT_TRUE(console.cursor_hidden);
    cursor_show();
    EXPECT_FALSE(console.cursor_hidden);
    cursor_hide();
    EXPECT_TRUE(console.cursor_hidden);
}

// Column 80 ends a row, so c lands at column 1 of row 6. The attribute holds the background in its
// high four bits and the foreground in the low four: 1 and 14 give 0x1E.
TEST(PutTextAt, RunsOnIntoTheNextRowWithOneAttribute) {
    screen_text::start();
    put_text_at(79, 5, "abc", 1, 14);
    EXPECT_EQ(char_at(79, 5), 'a');
    EXPECT_EQ(char_at(80, 5), 'b');
    EXPECT_EQ(char_at(1, 6), 'c');
    for (auto [column, row] : {std::pair{79, 5}, {80, 5}, {1, 6}}) EXPECT_EQ(attr_at(column, row), 0x1E);
    EXPECT_EQ(attr_at(2, 6), 0x07);
}

TEST(PutTextAt, EmptyTextAndZeroRunChangeNothing) {
    screen_text::start();
    // With this fill a stray blank or a changed attribute would show in any cell.
    screen_text::fill_screen('x', 0x34);
    put_text_at(10, 10, "", 1, 2);
    paint_attr_run(10, 10, 0, 1, 2);
    clear_box(10, 10, 9, 12, 1, 2);   // right one left of left: width 0
    clear_box(10, 12, 20, 11, 1, 2);  // bottom above top
    EXPECT_TRUE(screen_text::every_cell_is('x', 0x34));
}

// A run of 3 from column 6 covers 6 to 8, so column 9 keeps the attribute put_text_at gave it.
TEST(PaintAttrRun, ChangesOnlyAttributes) {
    screen_text::start();
    put_text_at(5, 3, "hello", 0, 7);
    paint_attr_run(6, 3, 3, 4, 15);
    EXPECT_EQ(screen_text::row(3, 5, 9), "hello");
    EXPECT_EQ(attr_at(5, 3), 0x07);
    EXPECT_EQ(attr_at(6, 3), 0x4F);
    EXPECT_EQ(attr_at(8, 3), 0x4F);
    EXPECT_EQ(attr_at(9, 3), 0x07);
}

TEST(ClearBox, WholeScreenOnDarkGreyIsAttribute80h) {
    screen_text::start();
    screen_text::fill_screen('x', 0x12);
    clear_box(1, 1, 80, 25, 8, 0);
    EXPECT_TRUE(screen_text::every_cell_is(' ', 0x80));
}

// Both corners belong to the box: columns 3 to 6 and rows 2 to 3 make it four wide and two high.
TEST(ClearBox, FillsTheInclusiveRectangle) {
    screen_text::start();
    screen_text::fill_screen('.', 0x07);
    clear_box(3, 2, 6, 3, 1, 15);
    EXPECT_EQ(screen_text::rows(1, 4, 1, 8), (std::vector<std::string>{
                                                 "........",
                                                 "..    ..",
                                                 "..    ..",
                                                 "........",
                                             }));
    EXPECT_EQ(attr_at(3, 2), 0x1F);
    EXPECT_EQ(attr_at(6, 3), 0x1F);
    EXPECT_EQ(attr_at(7, 3), 0x07);
}

// Of abcdef only a, b and c fit, in columns 78 to 80 of row 25. The rest is dropped and must not
// wrap to the top, which the check of row 1 covers.
TEST(Cells, NamesOutsideTheGridAreLeftAlone) {
    screen_text::start();
    screen_text::fill_screen('.', 0x07);
    put_text_at(78, 25, "abcdef", 1, 2);  // runs past the grid's last cell
    put_text_at(1, 0, "z", 1, 2);
    paint_attr_run(80, 25, 10, 1, 2);
    clear_box(1, 26, 80, 30, 1, 2);
    EXPECT_EQ(screen_text::row(25, 77, 80), ".abc");
    EXPECT_EQ(screen_text::row(1, 1, 3), "...");
}

}  // namespace
