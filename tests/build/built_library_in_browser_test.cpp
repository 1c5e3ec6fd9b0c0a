// A library made by fretquill-build, opened by the real fretquill in an 80x25 tmux pane: the levels
// and a converted ChordPro song as the guitarist sees them, accents and chord columns included.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/test_support.hpp"
#include "tests/support/tmux_pane.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::run_command;

TEST(BuiltLibraryInBrowser, ChordProSongShowsWithItsChordsOverTheLyric) {
    REQUIRE_TMUX();
    tmux_pane::Pane pane(80, 25, "xterm-256color");
    fs::create_directories("songs/Chansons/Fran\xC3\xA7" "aises");
    test_support::write_file("songs/Chansons/Fran\xC3\xA7" "aises/fontaine.cho",
                             "{title: \xC3\x80 la claire fontaine}\r\n"
                             "{c: Traditionnel}\r\n"
                             "[G]\xC3\x80 la claire fon[D7]taine, m'en allant pro[G]mener\r\n"
                             "{soc}\r\n"
                             "Il y a [C]longtemps que je [G]t'aime\r\n"
                             "{eoc}\r\n");
    const auto built = run_command(std::string(FRETQUILL_BUILD_BIN) + " songs .");
    ASSERT_EQ(built.exit_status, 0) << built.err;

    pane.start_program(FRETQUILL_BIN, "About FQL ver 1.0");
    pane.keys("Space");
    pane.wait_for_text("Main Items List");
    pane.keys("Enter");
    pane.wait_for_text("Chansons/");
    pane.keys("Enter");
    pane.wait_for_text("Chansons/Fran\xC3\xA7" "aises/");  // the category path in the title bar
    pane.keys("Enter");
    pane.wait_for_text("Traditionnel");
    const auto rows = pane.rows();
    ASSERT_GE(rows.size(), 10u);
    // "?" where code page 437 has no capital A with a grave accent; the c-cedilla it has.
    EXPECT_EQ(rows[3], "? la claire fontaine");
    EXPECT_EQ(rows[4], "Traditionnel");
    EXPECT_EQ(rows[5], "G              D7                    G");
    EXPECT_EQ(rows[6], "? la claire fontaine, m'en allant promener");
    EXPECT_EQ(rows[7], "Chorus:");
    EXPECT_EQ(rows[8], "         C                G");
    EXPECT_EQ(rows[9], "  Il y a longtemps que je t'aime");
    pane.keys("Escape");
    pane.wait_for_text("Cur Item Songs - 1");
    pane.keys("M-x");
    pane.wait_for_text("status 0");
}

}  // namespace
