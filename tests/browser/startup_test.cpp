// Start-up and the main screen on the scripted console: the About box alone on the dark grey screen
// until a key, then the main screen with the top level, its count and the frame title; the ends of
// start-up when the index archive is missing or holds no work file.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/browser/browser_harness.hpp"
#include "tests/browser/library_builder.hpp"

namespace {

using namespace browser_harness;
using library_builder::Library;
using screen_text::attr_at;

void write_rock_and_jazz() {
    Library library;
    library.category("Rock/Stones/").song("Angie", "Angie, ah Angie\n");
    library.category("Rock/Beatles/").song("Help", "Help!\n");
    library.category("Jazz/").song("So What", "So what\n").end();
    library.write();
}

TEST(StartUp, AboutBoxAloneOnDarkGreyUntilAKeyThenTheMainScreen) {
    test_support::ScratchDir dir;
    write_rock_and_jazz();
    start(script_of({'x', ESC}));
    passes(1);  // Esc at the top level: the selector has drawn its page and returns
    ASSERT_EQ(key_waits.size(), 2u);

    recall(0);
    const std::vector<std::string> about = {
        "            About FQL ver 1.0            ▄",
        "                                         █",
        "   F r e t q u i l l                     █",
        "                                         █",
        "               Version 1.0               █",
        "                                         █",
        "          Guitar songs with chords       █",
        "                                         █",
        "          Browse, view, print, save      █",
        "                                         █",
        " ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀",
    };
    EXPECT_EQ(screen_text::rows(8, 18, 20, 61), about);
    EXPECT_EQ(attr_at(32, 8), 0x9F);   // title bar white on light blue
    EXPECT_EQ(attr_at(23, 10), 0xF0);  // texts black on white
    for (int row : {1, 7, 19, 25}) EXPECT_EQ(trimmed_row(row), "") << row;
    EXPECT_EQ(attr_at(1, 1), 0x80);
    EXPECT_EQ(attr_at(80, 25), 0x80);

    recall(1);
    const std::vector<std::string> main_screen = {
        "                           Fretquill  ver 1.0                                   ",
        "                                                                                ",
        "                                                                                ",
        "                 Library Information                ▄        Keys Help        ▄ ",
        "    Library Name   - Full Library ver 1.0           █                         █ ",
        "    Creation Date  - Aug 3 1995                     █   Alt-V   View Song     █ ",
        "    Total Songs    - 9982                           █   Alt-D   Dump Song     █ ",
        "    Cur Item Songs - 2                              █   Alt-P   Print Song    █ ",
        "   ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀   Alt-X   Exit          █ ",
        "                   Main Items List                  ▄   Alt-A   About         █ ",
        "                                                    █                         █ ",
        "    Rock                                            █   Enter   Selector      █ ",
        "    Jazz                                            █   Esc     Back          █ ",
        "                                                    █   Tab     Next Item     █ ",
        "                                                    █   Up      Prev Item     █ ",
        "                                                    █   Down    Next Item     █ ",
        "                                                    █   PgUp    Prev Page     █ ",
        "                                                    █   PgDn    Next Page     █ ",
        "                                                    █   Home    First Item    █ ",
        "                                                    █   End     Last Item     █ ",
        "                                                    █                         █ ",
        "                                                    █                         █ ",
        "                                                    █                         █ ",
        "                                                    █                         █ ",
        "   ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀  ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀ ",
    };
    EXPECT_EQ(screen_text::rows(1, 25, 1, 80), main_screen);
    struct Cell {
        int column, row;
        std::uint8_t attribute;
    } cells[] = {
        {1, 1, 0x9F},  {80, 1, 0x9F},  // title bar
        {1, 2, 0xF0},  {80, 2, 0xF0},  // the white row
        {1, 3, 0x80},                  // dark grey
        {3, 4, 0x9F},  {52, 10, 0x9F}, {55, 4, 0x9F},  // window title bars
        {5, 5, 0xF0},  {57, 6, 0xF0},  {21, 8, 0xF0},  // texts black on white
        {5, 12, 0xF9}, {50, 12, 0xF9},  // the highlight, light blue on white, over the list's width
        {5, 13, 0xF0}, {53, 11, 0x00},  // an entry; the shadow
    };
    for (const Cell& c : cells) EXPECT_EQ(attr_at(c.column, c.row), c.attribute) << c.column << "," << c.row;
    EXPECT_TRUE(exists("fql_1_0.$$$"));
}

TEST(StartUp, ALeftOverWorkFileIsReplacedByTheExpansion) {
    test_support::ScratchDir dir;
    write_rock_and_jazz();
    test_support::write_file("fql_1_0.$$$", std::string("DXold/E"));
    start(script_of({'x', ESC}));
    passes(1);
    EXPECT_EQ(list_rows(), (std::vector<std::string>{"Rock", "Jazz"}));
}

TEST(StartUp, MissingIndexArchivePrintsItsMessageAndEndsWithStatusZero) {
    test_support::ScratchDir dir;
    EXPECT_EXIT(
        {
            std::freopen("out.txt", "w", stdout);
            use_script({});  // no key: none is waited for
            browser::browser_start();
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(test_support::read_file("out.txt"), library_builder::bytes_of("\n Error - cant open index file .\n"));
}

TEST(StartUp, IndexArchiveWithoutTheWorkFileEndsInTheFatalBox) {
    test_support::ScratchDir dir;
    // A stale work file is no stand-in, and a member of another name is never written.
    test_support::write_file("fql_1_0.$$$", std::string("DXold/E"));
    test_support::write_file("fql_1_0.idx", library_builder::pack_as("other.txt", library_builder::bytes_of("E")));
    EXPECT_EXIT(run_to_the_end(script_of({'x', 'y'})), testing::ExitedWithCode(0),
                "Fatal Error.*Cant Open Library Index.*at exit: light grey on black");
    EXPECT_FALSE(exists("other.txt"));
    EXPECT_FALSE(exists("fql_1_0.$$$"));
}

TEST(StartUp, DamagedIndexArchiveEndsThroughTheArchiveModule) {
    test_support::ScratchDir dir;
    test_support::Bytes archive = library_builder::pack_as("fql_1_0.$$$", library_builder::bytes_of("E"));
    archive[1] ^= 1;  // the header's checksum
    test_support::write_file("fql_1_0.idx", archive);
    EXPECT_EXIT(run_to_the_end(script_of({'x'})), testing::ExitedWithCode(1), "Header sum error");
}

}  // namespace
