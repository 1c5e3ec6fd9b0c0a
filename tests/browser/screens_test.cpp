// The screens' own details: the count line wiping a longer number, the level title for the top
// level and for a path, and the error box's two kinds.
#include <gtest/gtest.h>

#include "browser/browser_state.hpp"
#include "browser/screens.hpp"
#include "tests/browser/browser_harness.hpp"
#include "tests/browser/library_builder.hpp"

namespace {

using namespace browser_harness;
using screen_text::attr_at;

// The scripted console set up as start-up leaves it, with these keys.
void console_with_styles(std::initializer_list<int> keys = {}) {
    screen_text::start(keys);
    browser::browser_set_window_styles();
}

TEST(Screens, TheCountLineWipesTheDigitsOfALongerNumber) {
    console_with_styles();
    browser::screen_draw_main();
    browser::screen_show_count(0);
    EXPECT_EQ(trimmed_row(8, 5, 40), "Cur Item Songs - 0");
    browser::screen_show_count(12345);
    browser::screen_show_count(7);
    EXPECT_EQ(trimmed_row(8, 5, 40), "Cur Item Songs - 7");
    EXPECT_EQ(attr_at(22, 8), 0xF0);
    EXPECT_EQ(attr_at(26, 8), 0xF0);
}

TEST(Screens, TheLevelTitleNamesThePathOrTheTopLevel) {
    console_with_styles();
    browser::screen_draw_main();
    EXPECT_EQ(trimmed_row(10, 3, 52), "                 Main Items List");
    browser::screen_show_level_title("Rock/Beatles/");
    EXPECT_EQ(trimmed_row(10, 3, 52), "  Rock/Beatles/");
    browser::screen_show_level_title("");
    EXPECT_EQ(trimmed_row(10, 3, 52), "                 Main Item List");  // no "s", at column 20
    for (int column = 3; column <= 52; ++column) EXPECT_EQ(attr_at(column, 10), 0x9F) << column;
}

TEST(Screens, ANonFatalBoxRedrawsTheMainScreenAndThePageFromTheFirstEntry) {
    test_support::ScratchDir dir;
    library_builder::Library library;
    library.category("A/").category("B/").end();
    library.write();
    start(script_of({'x', 'k'}));  // the About box's key, then the error box's
    browser::screen_show_count(2);
    browser::report_error(browser::ERROR_NON_FATAL, "Something Went Wrong");
    // Afterwards: the main screen, the page from entry 0, the count line without its number.
    EXPECT_EQ(trimmed_row(8, 5, 40), "Cur Item Songs -");
    EXPECT_EQ(list_rows(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(trimmed_row(10, 20, 34), "Main Items List");
    recall(1);
    EXPECT_EQ(trimmed_row(8, 20, 60), "                  Error");
    EXPECT_EQ(trimmed_row(10, 20, 60), "  Something Went Wrong");
    EXPECT_EQ(attr_at(20, 8), 0xCE);
    EXPECT_EQ(attr_at(22, 10), 0xF0);
    EXPECT_EQ(screen_text::char_at(61, 9), 0xDB);  // the half shadow
}

TEST(Screens, AFatalBoxIsTitledSoAndEndsWithStatusZero) {
    test_support::ScratchDir dir;
    test_support::write_file("fql_1_0.$$$", std::string("E"));
    EXPECT_EXIT(
        {
            console_with_styles({'k'});
            report_boxes_and_exit();
            browser::report_error(browser::ERROR_FATAL, "Something Broke");
        },
        testing::ExitedWithCode(0), "Fatal Error.*Something Broke.*at exit: light grey on black");
    EXPECT_FALSE(exists("fql_1_0.$$$"));
}

}  // namespace
