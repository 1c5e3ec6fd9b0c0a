// The browsing loop on the scripted console: down with Enter, up with Esc, the title row and the
// count line following the level, and a song viewed from the second page coming back highlighted.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "browser/browser_state.hpp"
#include "tests/browser/browser_harness.hpp"
#include "tests/browser/library_builder.hpp"

namespace {

using namespace browser_harness;
using library_builder::Library;
using Texts = std::vector<std::string>;

void write_rock_and_jazz() {
    Library library;
    library.category("Rock/Stones/").song("Wild Horses", "Childhood living\n").song("Angie", "Angie\n");
    library.category("Rock/Beatles/").song("Help", "Help!\n");
    library.category("Jazz/").song("So What", "So what\n").end();
    library.write();
}

std::string title_row() { return trimmed_row(10, 3, 52); }
std::string count_line() { return trimmed_row(8, 5, 40); }

TEST(Browsing, DownWithEnterUpWithEscTitleAndCountFollowTheLevel) {
    test_support::ScratchDir dir;
    write_rock_and_jazz();
    start(script_of({'x', ENTER, DOWN, ENTER, DOWN, ESC, ESC, ESC, ESC, ESC}));
    passes(1);  // Enter on Rock
    EXPECT_STREQ(browser::current_path, "Rock/");
    EXPECT_EQ(title_row(), "  Rock/");
    EXPECT_EQ(screen_text::attr_at(5, 10), 0x9F);
    EXPECT_EQ(screen_text::attr_at(52, 10), 0x9F);
    EXPECT_EQ(count_line(), "Cur Item Songs - 2");
    EXPECT_EQ(browser::selected_index, 0);
    passes(1);  // Down, Enter on Stones: its songs, sorted
    EXPECT_STREQ(browser::current_path, "Rock/Stones/");
    EXPECT_EQ(browser::in_folder_level, 0);
    passes(1);  // Down, Esc: back to Rock/ with its first entry highlighted, not Stones
    EXPECT_STREQ(browser::current_path, "Rock/");
    EXPECT_EQ(browser::in_folder_level, 1);
    EXPECT_EQ(browser::selected_index, 0);
    EXPECT_EQ(title_row(), "  Rock/");
    passes(1);  // Esc: the top level, titled as such
    EXPECT_STREQ(browser::current_path, "");
    EXPECT_EQ(title_row(), "                 Main Item List");
    passes(2);  // Esc at the top, twice: nothing changes
    ASSERT_EQ(key_waits.size(), 9u);
    recall(2);
    EXPECT_EQ(list_rows(), (Texts{"Beatles", "Stones"}));
    EXPECT_EQ(highlighted_list_row(), 0);
    recall(5);
    EXPECT_EQ(list_rows(), (Texts{"Angie", "Wild Horses"}));
    EXPECT_EQ(highlighted_list_row(), 1);
    EXPECT_EQ(count_line(), "Cur Item Songs - 2");
    EXPECT_EQ(title_row(), "  Rock/Stones/");
    recall(7);
    EXPECT_EQ(list_rows(), (Texts{"Rock", "Jazz"}));
    EXPECT_TRUE(key_waits[7] == key_waits[8]);
}

TEST(Browsing, EnterOnAnEmptyLevelDoesNothing) {
    test_support::ScratchDir dir;
    Library library;
    library.category("Empty/").end();
    library.write();
    start(script_of({'x', ENTER, ENTER, ESC}));
    passes(2);
    EXPECT_STREQ(browser::current_path, "Empty/");
    EXPECT_EQ(count_line(), "Cur Item Songs - 0");
    EXPECT_TRUE(no_temporary_files());
    passes(1);
    EXPECT_STREQ(browser::current_path, "");
}

// An index may make the top level a song level: Esc there changes nothing, and its songs stay songs.
TEST(Browsing, EscOnATopLevelOfSongsLeavesThemSongs) {
    test_support::ScratchDir dir;
    Library library;
    library.category("").song("Top Song", "on top\n").end();
    library.write();
    start(script_of({'x', ESC, ENTER, ESC, KEY_ALT_V, ESC, ESC}));
    passes(3);
    EXPECT_STREQ(browser::current_path, "");
    EXPECT_EQ(browser::in_folder_level, 0);
    EXPECT_TRUE(no_temporary_files());
    ASSERT_EQ(key_waits.size(), 7u);
    recall(3);  // Enter after Esc: the song, in the viewer
    EXPECT_EQ(trimmed_row(4), "on top");
    recall(5);  // and so with Alt-V
    EXPECT_EQ(trimmed_row(4), "on top");
    recall(6);
    EXPECT_EQ(list_rows(), (Texts{"Top Song"}));
}

// A path too long for the title bar runs on over the keys window and the row below it; climbing
// to a shorter path leaves none of it behind.
TEST(Browsing, ALongPathRunsPastTheTitleBarAndLeavesNothingBehindWhenClimbing) {
    test_support::ScratchDir dir;
    const std::string alpha = "Alpha Category With A Long Name/";
    const std::string beta = alpha + "Beta, A Category Whose Name Takes 47 Characters/";
    Library library;
    library.category(beta).song("Deep Song", "deep\n").end();
    library.write();
    start(script_of({'x', ENTER, ENTER, ESC, ESC, ESC}));
    passes(5);
    ASSERT_EQ(key_waits.size(), 6u);
    recall(3);
    EXPECT_EQ(trimmed_row(10, 3, 80), "  " + beta.substr(0, 76));  // written in full, on into row 11
    EXPECT_EQ(trimmed_row(11, 1, 4), beta.substr(76));
    // Back at Alpha/ and at the top: the keys window and the row under the bar as the main screen has them.
    auto cell = [](std::size_t wait, int column, int row) {
        const std::size_t at = 160 * static_cast<std::size_t>(row - 1) + 2 * static_cast<std::size_t>(column - 1);
        return std::pair(key_waits[wait][at], key_waits[wait][at + 1]);
    };
    for (std::size_t wait : {4u, 5u}) {
        for (int column = 53; column <= 80; ++column) EXPECT_EQ(cell(wait, column, 10), cell(1, column, 10)) << column;
        for (int column = 1; column <= 80; ++column) EXPECT_EQ(cell(wait, column, 11), cell(1, column, 11)) << column;
    }
    recall(4);
    EXPECT_EQ(title_row(), "  " + alpha);
    EXPECT_EQ(count_line(), "Cur Item Songs - 1");
    EXPECT_EQ(list_rows(), (Texts{"Beta, A Category Whose Name Takes 47 Characte"}));
    EXPECT_EQ(highlighted_list_row(), 0);
    recall(5);
    EXPECT_EQ(title_row(), "                 Main Item List");
}

// Thirty songs, half of them long enough to be packed: the 16th viewed from the second page.
void write_thirty_songs() {
    Library library;
    library.category("S/");
    for (int i = 0; i < 30; ++i) {
        std::string text = "Song " + std::to_string(i) + "\n";
        if (i % 2) for (int verse = 0; verse < 20; ++verse) text += "[G] la la [C] la la [D] la\n";
        library.song("Song " + std::to_string(100 + i), text);
    }
    library.end();
    library.write();
}

TEST(Browsing, ASongViewedFromTheSecondPageComesBackHighlightedOnThatPage) {
    test_support::ScratchDir dir;
    write_thirty_songs();
    std::vector<int> keys = script_of({'x', ENTER});
    for (int i = 0; i < 15; ++i) keys = keys + script_of({DOWN});
    start(keys + script_of({ENTER, ESC, ESC}));
    passes(2);  // into S/, down to Song 115 and view it
    EXPECT_TRUE(no_temporary_files());
    EXPECT_EQ(browser::selected_index, 15);
    EXPECT_EQ(browser::item_count, 30);
    EXPECT_EQ(title_row(), "  S/");
    EXPECT_EQ(count_line(), "Cur Item Songs - 30");
    passes(1);
    const std::size_t viewer = 2 + 15 + 1;  // About, top, song list, the 15 Downs, then the viewer
    recall(viewer);
    EXPECT_EQ(trimmed_row(4), "Song 15");
    EXPECT_EQ(trimmed_row(5), "[G] la la [C] la la [D] la");
    EXPECT_EQ(screen_text::attr_at(1, 4), 0x89);   // the first line highlighted, light blue on dark grey
    EXPECT_EQ(screen_text::attr_at(1, 5), 0x8F);   // the others white on dark grey
    EXPECT_EQ(screen_text::attr_at(1, 3), 0x8F);   // rows 3 to 25 cleared
    EXPECT_EQ(screen_text::attr_at(1, 2), 0xF0);   // the white row and the title bar stay
    recall(viewer + 1);  // back in the list: Song 115 highlighted on the last row of its page
    EXPECT_EQ(list_rows().front(), "Song 104");
    EXPECT_EQ(highlighted_list_row(), 11);
    EXPECT_EQ(trimmed_row(23, 5, 50), "Song 115");
}

TEST(Browsing, TwoSongsViewedOneAfterTheOtherEachGetTheirOwnText) {
    test_support::ScratchDir dir;
    write_thirty_songs();
    test_support::write_file("$$TEMP$$.$$", std::string("stale"));
    start(script_of({'x', ENTER, ENTER, ESC, DOWN, ENTER, ESC}));
    passes(3);
    EXPECT_TRUE(no_temporary_files());
    recall(3);
    EXPECT_EQ(trimmed_row(4), "Song 0");
    recall(6);
    EXPECT_EQ(trimmed_row(4), "Song 1");
    EXPECT_EQ(trimmed_row(24), "[G] la la [C] la la [D] la");
}

// No song operation leaves a file open: far more of them than the process may have open files.
TEST(Browsing, ManySongOperationsWithAFewOpenFilesAllowed) {
    test_support::ScratchDir dir;
    write_thirty_songs();
    std::vector<int> keys = script_of({'x', ENTER});
    for (int i = 0; i < 100; ++i) keys = keys + script_of({i % 2 ? KEY_ALT_V : ENTER, ESC});
    start(keys + script_of({ESC}));
    rlimit limit{24, 24};
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    passes(1 + 50 + 1);  // into S/, the fifty views with Enter (Alt-V runs inside a pass), Esc
    recall(key_waits.size() - 2);
    EXPECT_EQ(trimmed_row(4), "Song 0");
    EXPECT_TRUE(no_temporary_files());
}

}  // namespace
