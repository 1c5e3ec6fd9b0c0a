// Framed windows drawn on the scripted console and read back as pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/textwin/screen_text.hpp"
#include "textwin/window.hpp"

namespace {

using namespace textwin;
using screen_text::attr_at;
using screen_text::char_at;
using Rows = std::vector<std::string>;

// Each test gets a screen filled with dots in attribute 0x80, sets a style, draws a window over
// part of it and compares characters and attributes cell by cell. A dot or 0x80 read back
// afterwards marks a cell the drawing left alone, so the pictures take in a margin around the
// window. Attributes are background * 16 + foreground.
class Window : public testing::Test {
protected:
    void SetUp() override {
        screen_text::start();
        screen_text::fill_screen('.', 0x80);
    }
};

TEST_F(Window, SingleFrameWithoutShadowOrTitle) {
    WindowStyle style;
    // Title colours 9 and 15 must not show up anywhere here; body colours 1 and 14 give 1 * 16 +
    // 14 = 0x1E on frame and interior alike.
    style_set(style, FRAME_SINGLE, SHADOW_NONE, TITLE_NONE, 9, 15, 1, 14);
    draw_window(&style, 2, 2, 7, 5, nullptr);  // the title is not read without a title bar
    EXPECT_EQ(screen_text::rows(1, 6, 1, 9), (Rows{
                                                 ".........",
                                                 ".┌────┐..",
                                                 ".│    │..",
                                                 ".│    │..",
                                                 ".└────┘..",
                                                 ".........",
                                             }));
    EXPECT_EQ(attr_at(2, 2), 0x1E);
    EXPECT_EQ(attr_at(4, 3), 0x1E);
    // Column 8 is just right of the frame, where a shadow would fall, so it must keep the fill.
    EXPECT_EQ(attr_at(8, 3), 0x80);
}

TEST_F(Window, FrameStyles) {
    struct Case {
        std::int16_t frame;
        Rows picture;
    } cases[] = {
        {FRAME_DOUBLE, {"╔══╗", "║  ║", "╚══╝"}},
        {FRAME_BLOCK, {"████", "█  █", "████"}},
        {FRAME_BLANK, {"    ", "    ", "    "}},
    };
    // The cases share one rectangle and the screen is not refilled between them, so each window
    // has to overwrite all of the last one. The blank frame passes only if it writes spaces over
    // the blocks.
    for (const Case& c : cases) {
        WindowStyle style;
        style_set(style, c.frame, SHADOW_NONE, TITLE_NONE, 0, 0, 7, 0);
        draw_window(&style, 1, 1, 4, 3, "");
        EXPECT_EQ(screen_text::rows(1, 3, 1, 4), c.picture) << c.frame;
    }
}

TEST_F(Window, NullStyleDrawsWithTheDefault) {
    style_set_default(FRAME_DOUBLE, SHADOW_NONE, TITLE_NONE, 0, 0, 3, 4);
    // The null style picks up body colours 3 and 4 from the default set above, hence 0x34.
    draw_window(nullptr, 1, 1, 3, 3, "");
    EXPECT_EQ(screen_text::rows(1, 3, 1, 3), (Rows{"╔═╗", "║ ║", "╚═╝"}));
    EXPECT_EQ(attr_at(1, 1), 0x34);
}

TEST_F(Window, TitlePlacement) {
    // Columns count from 1 and both edges belong to the window. Centred: 3 to 52 is 50 columns, 50
    // - 15 leaves 35, half rounded down is 17, and 3 + 17 = 20. Right: five letters ending on
    // column 60 start at 56.
    struct Case {
        std::int16_t align;
        std::int16_t left, right;
        const char* title;
        int first_column;
    } cases[] = {
        {TITLE_CENTRE, 3, 52, "fifteen letters", 20},
        {TITLE_RIGHT, 41, 60, "right", 56},
        {TITLE_LEFT, 10, 30, "left", 10},
        {TITLE_CENTRE, 10, 14, "longer than it", 10},  // too long: starts at the left column
    };
    for (const Case& c : cases) {
        // Wipes the previous case, whose window overlaps the next and whose title may reach past
        // its right edge.
        screen_text::fill_screen('.', 0x80);
        WindowStyle style;
        style_set(style, FRAME_SINGLE, SHADOW_NONE, c.align, 9, 15, 15, 0);
        draw_window(&style, c.left, 4, c.right, 8, c.title);
        std::string title = c.title;
        int n = static_cast<int>(title.size());
        // The whole title is read back, so the 14-letter one in a 5-column window must run on to
        // column 23 uncut.
        EXPECT_EQ(screen_text::row(4, c.first_column, c.first_column + n - 1), title) << c.title;
        // The whole top row is a bar in the title colours: the top corners are gone.
        EXPECT_EQ(char_at(c.left, 4), c.first_column == c.left ? title[0] : ' ') << c.title;
        EXPECT_EQ(attr_at(c.left, 4), 0x9F) << c.title;
        EXPECT_EQ(attr_at(c.right, 4), 0x9F) << c.title;
        // Only the top row gives way to the title bar; the frame survives at the bottom.
        EXPECT_EQ(screen_text::row(8, c.left, c.left), "└") << c.title;
    }
}

TEST_F(Window, BlankFrameWithTitleIsABarOverABlankBody) {
    WindowStyle style;
    // Ten columns less two letters leave four blanks on each side of the title.
    style_set(style, FRAME_BLANK, SHADOW_NONE, TITLE_CENTRE, 9, 15, 15, 0);
    draw_window(&style, 2, 2, 11, 5, "Hi");
    EXPECT_EQ(screen_text::rows(1, 6, 1, 12), (Rows{
                                                  "............",
                                                  ".    Hi    .",
                                                  ".          .",
                                                  ".          .",
                                                  ".          .",
                                                  "............",
                                              }));
    EXPECT_EQ(attr_at(2, 2), 0x9F);
    for (int row = 3; row <= 5; ++row) EXPECT_EQ(attr_at(2, row), 0xF0);
}

TEST_F(Window, HalfShadowKeepsTheBackgroundBelowIt) {
    WindowStyle style;
    style_set(style, FRAME_SINGLE, SHADOW_HALF, TITLE_NONE, 0, 0, 7, 0);
    // Covers columns 1 to 8 in attribute 0x4E. The shadow takes columns 3 to 7, so a, b and h must
    // survive, and 0x4E must turn into 0x40.
    put_text_at(1, 6, "abcdefgh", 4, 14);  // a row of another colour where the shadow falls
    draw_window(&style, 2, 2, 6, 5, "");
    EXPECT_EQ(screen_text::rows(1, 6, 1, 8), (Rows{
                                                 "........",
                                                 ".┌───┐▄.",
                                                 ".│   │█.",
                                                 ".│   │█.",
                                                 ".└───┘█.",
                                                 "ab▀▀▀▀▀h",
                                             }));
    EXPECT_EQ(attr_at(7, 2), 0x80);  // beside the top row: lower half block, background kept
    for (int row = 3; row <= 5; ++row) EXPECT_EQ(attr_at(7, row), 0x00);
    for (int column = 3; column <= 7; ++column) EXPECT_EQ(attr_at(column, 6), 0x40);  // foreground black
    EXPECT_EQ(attr_at(2, 6), 0x4E);  // under the left edge: untouched
    // Drawing it again over itself gives the same cells.
    std::vector<std::uint8_t> before(screen_cells, screen_cells + SCREEN_BYTES);
    // The second drawing reads cells the first has already darkened. The snapshot has to be a
    // copy, because screen_cells points at the live grid.
    draw_window(&style, 2, 2, 6, 5, "");
    EXPECT_EQ(std::vector<std::uint8_t>(screen_cells, screen_cells + SCREEN_BYTES), before);
}

TEST_F(Window, HalfShadowOverDarkGrey) {
    WindowStyle style;
    style_set(style, FRAME_BLANK, SHADOW_HALF, TITLE_NONE, 0, 0, 15, 0);
    draw_window(&style, 20, 8, 60, 17, "");
    // Raw character bytes this time: 0xDF is the upper half block, 0xDB the full block and 0xDC
    // the lower half block.
    EXPECT_EQ(char_at(40, 18), 0xDF);
    EXPECT_EQ(attr_at(40, 18), 0x80);
    EXPECT_EQ(char_at(61, 12), 0xDB);
    EXPECT_EQ(attr_at(61, 12), 0x00);
    EXPECT_EQ(char_at(61, 8), 0xDC);
    EXPECT_EQ(attr_at(61, 8), 0x80);
    EXPECT_EQ(char_at(61, 18), 0xDF);  // the corner keeps its upper half block
}

TEST_F(Window, SolidShadowIgnoresWhatWasThere) {
    WindowStyle style;
    style_set(style, FRAME_SINGLE, SHADOW_SOLID, TITLE_NONE, 0, 0, 7, 0);
    const Rows expected = {
        "..........",
        ".┌───┐....",
        ".│   │██..",
        ".└───┘██..",
        "...█████..",
        "..........",
    };
    // Two different fills must give the same picture and the same black shadow, which shows that
    // the shadow colour does not come from the cells beneath. The shadow is two columns wide at
    // the side and one row deep below.
    for (std::uint8_t attribute : {0x80, 0x1E}) {
        screen_text::fill_screen('.', attribute);
        draw_window(&style, 2, 2, 6, 4, "");
        EXPECT_EQ(screen_text::rows(1, 6, 1, 10), expected);
        for (int column = 4; column <= 8; ++column) EXPECT_EQ(attr_at(column, 5), 0x00);
        EXPECT_EQ(attr_at(7, 2), attribute);  // beside the top row: untouched
    }
}

}  // namespace
