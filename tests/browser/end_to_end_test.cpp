// The real fretquill in a real terminal: a private tmux server's 80x25 pane with TERM=xterm-256color,
// keys through send-keys, the screen through capture-pane. Each test writes its library into the
// pane's working directory and checks, after every way the program ends, that the shell is usable.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "tests/browser/browser_harness.hpp"
#include "tests/browser/library_builder.hpp"
#include "tests/support/test_support.hpp"
#include "tests/support/tmux_pane.hpp"

namespace {

using browser_harness::no_temporary_files;
using library_builder::bytes_of;
using library_builder::Library;
using tmux_pane::Pane;

const std::string FRETQUILL = FRETQUILL_BIN;

struct BrowserPane : Pane {
    BrowserPane() : Pane(80, 25, "xterm-256color") {}
    // Starts fretquill (with a command line before it, such as a PATH) and waits for the About box.
    void start(const std::string& before = "") const {
        start_program(before + FRETQUILL + " --any -options ignored", "About FQL ver 1.0");
    }
    // Presses a key and waits for the text to show.
    void press(const std::string& key, const std::string& shows) const {
        keys(key);
        wait_for_text(shows);
    }
    bool wait_until_gone(const std::string& text) const {
        if (tmux_pane::eventually([&] { return screen().find(text) == std::string::npos; })) return true;
        ADD_FAILURE() << "still shows \"" << text << "\":\n" << screen();
        return false;
    }
    // The colours of the cell at 0-based (column, row), or the terminal's default when not captured.
    tmux_pane::CellColours colours_at(std::size_t column, std::size_t row) const {
        auto all = tmux_pane::colours_of(tmux("capture-pane -p -e -t demo"));
        if (row >= all.size() || column >= all[row].size()) return {};
        return all[row][column];
    }
    std::string row(std::size_t r) const {
        auto all = rows();
        return r < all.size() ? all[r] : std::string();
    }
};

// Waits (up to a generous limit) until the file holds these bytes.
bool wait_for_file(const char* name, const test_support::Bytes& bytes) {
    return tmux_pane::eventually([&] { return std::filesystem::exists(name) && test_support::read_file(name) == bytes; });
}

const std::string VERSE = [] {
    std::string text;
    for (int i = 0; i < 10; ++i) text += "[Em] Help, I need somebody [C] help, not just anybody\n";
    return text;
}();

void write_library() {
    Library library;
    library.category("Rock/Stones/").song("Angie", "Angie, ah Angie\n");
    library.category("Rock/Beatles/").song("Help", VERSE).song("Yesterday", "Yesterday\n");
    library.category("Jazz/").song("So What", "So what\n").end();
    library.write();
}

TEST(EndToEnd, StartUpWalkTheLevelsViewASongAndLeaveWithAltX) {
    REQUIRE_TMUX();
    BrowserPane pane;
    write_library();
    pane.start();
    EXPECT_EQ(pane.screen().find("Main Items List"), std::string::npos);  // only the About box until a key
    EXPECT_EQ(pane.colours_at(0, 7).bg, 8);    // the dark grey screen beside the box
    EXPECT_EQ(pane.colours_at(31, 7).bg, 12);  // the About box's title bar, light blue (ANSI 12)

    pane.press("Space", "Main Items List");
    EXPECT_NE(pane.screen().find("Cur Item Songs - 2"), std::string::npos);
    EXPECT_EQ(pane.row(0).substr(27, 18), "Fretquill  ver 1.0");
    EXPECT_EQ(pane.row(11).substr(4, 4), "Rock");
    EXPECT_EQ(pane.row(12).substr(4, 4), "Jazz");
    EXPECT_EQ(pane.colours_at(0, 0).bg, 12);   // the title bar, light blue
    EXPECT_EQ(pane.colours_at(4, 11).fg, 12);  // the highlight: light blue on white
    EXPECT_EQ(pane.colours_at(4, 11).bg, 15);

    pane.press("Enter", "Rock/");
    EXPECT_EQ(pane.row(11).substr(4, 7), "Beatles");
    pane.press("Enter", "Rock/Beatles/");
    EXPECT_EQ(pane.row(11).substr(4, 4), "Help");
    pane.press("Enter", "[Em] Help, I need somebody");
    pane.press("Escape", "Cur Item Songs - 2");
    EXPECT_EQ(pane.row(11).substr(4, 4), "Help");
    EXPECT_TRUE(no_temporary_files());
    pane.press("Escape", "Stones");
    pane.press("Escape", "Main Item List");
    pane.press("M-x", "status 0");
    EXPECT_FALSE(std::filesystem::exists("fql_1_0.$$$"));
    pane.expect_terminal_restored();
}

TEST(EndToEnd, DumpAndPrintTheHighlightedSong) {
    REQUIRE_TMUX();
    BrowserPane pane;
    write_library();
    std::filesystem::create_directory("bin");
    test_support::write_file("bin/lp", std::string("#!/bin/sh\ncat > printed.txt\necho request id is lp-7\n"));
    chmod("bin/lp", 0755);
    pane.start("PATH=\"$PWD/bin:$PATH\" ");
    pane.press("Space", "Main Items List");
    pane.press("Enter", "Rock/");
    pane.press("Enter", "Rock/Beatles/");
    pane.press("M-d", "Enter File Name ( Max 30 Chars )");
    pane.tmux("send-keys -t demo -l song.txt");
    pane.press("Enter", "Main Items List");
    EXPECT_EQ(test_support::read_file("song.txt"), bytes_of(VERSE));
    pane.keys("M-p");
    EXPECT_TRUE(wait_for_file("printed.txt", bytes_of(VERSE)));
    EXPECT_EQ(pane.screen().find("request id"), std::string::npos);  // the spooler's output stays off the screen
    EXPECT_TRUE(no_temporary_files());
    pane.press("M-x", "status 0");
    pane.expect_terminal_restored();
}

TEST(EndToEnd, WithoutAnIndexTheMessageIsReadableAndTheStatusZero) {
    REQUIRE_TMUX();
    BrowserPane pane;
    pane.type_line("stty -g > modes.before; " + FRETQUILL + "; echo status $?");
    pane.wait_for_text(" Error - cant open index file .\nstatus 0");
    pane.expect_terminal_restored();
}

TEST(EndToEnd, ADamagedSongEndsWithItsMessageAndStatusOne) {
    REQUIRE_TMUX();
    BrowserPane pane;
    Library library;
    test_support::Bytes archive = library_builder::pack_as("$$TEMP$$.$$$", bytes_of(VERSE));
    ASSERT_TRUE(library_builder::is_lh5(archive));
    archive[2 + archive[0] + 2] = archive[2 + archive[0] + 3] = 0xFF;  // a broken table
    library.category("S/").song("Song", library.add_archive(archive)).end();
    library.write();
    pane.start();
    pane.press("Space", "Main Items List");
    pane.press("Enter", "Cur Item Songs - 1");
    pane.press("Enter", "\nBad table\nstatus 1");
    pane.expect_terminal_restored();
}

TEST(EndToEnd, AFatalBoxWaitsForAKeyThenEndsWithStatusZero) {
    REQUIRE_TMUX();
    BrowserPane pane;
    Library library;
    library.category("S/").song("Song", library.add_archive(library_builder::pack_as("other.txt", bytes_of("x")))).end();
    library.write();
    pane.start();
    pane.press("Space", "Main Items List");
    pane.press("Enter", "Cur Item Songs - 1");
    pane.press("Enter", "Cant Read Song File");
    EXPECT_NE(pane.screen().find("Fatal Error"), std::string::npos);
    pane.press("Space", "status 0");
    EXPECT_FALSE(std::filesystem::exists("fql_1_0.$$$"));
    EXPECT_FALSE(std::filesystem::exists("other.txt"));
    pane.expect_terminal_restored();
}

// A kill while a song is open: the terminal comes back and none of the program's files stay.
TEST(EndToEnd, ASignalGivesTheTerminalBackAndLeavesNoFilesOfOurs) {
    REQUIRE_TMUX();
    BrowserPane pane;
    write_library();
    pane.start();
    pane.press("Space", "Main Items List");
    pane.press("Enter", "Rock/");
    pane.press("Enter", "Rock/Beatles/");
    pane.press("Enter", "[Em] Help, I need somebody");
    ASSERT_FALSE(no_temporary_files());  // the song's files exist while it is shown
    const std::string shell = pane.flag("#{pane_pid}");
    const auto program = test_support::run_command("pgrep -P " + shell);
    ASSERT_FALSE(program.out.empty());
    test_support::run_command("kill -TERM " + program.out);
    pane.wait_for_text("status 143");
    pane.expect_terminal_restored();
    EXPECT_FALSE(std::filesystem::exists("fql_1_0.$$$"));
    EXPECT_TRUE(no_temporary_files());
    EXPECT_TRUE(std::filesystem::exists("fql_1_0.idx"));
    EXPECT_TRUE(std::filesystem::exists("fql_1_0.dat"));
}

// The keys that end a program from the terminal: Ctrl-C (interrupt) and Ctrl-\ (quit).
TEST(EndToEnd, TheInterruptAndQuitKeysGiveTheTerminalBack) {
    REQUIRE_TMUX();
    for (const char* key : {"C-c", "C-\\\\"}) {
        BrowserPane pane;
        write_library();
        pane.start();
        pane.press("Space", "Main Items List");
        pane.keys(key);
        pane.expect_terminal_restored();
        EXPECT_FALSE(std::filesystem::exists("fql_1_0.$$$")) << key;
    }
}

TEST(EndToEnd, ATerminalThatCannotShowTheScreenIsRefusedBeforeAnythingIsDrawn) {
    REQUIRE_TMUX();
    Pane pane(80, 25, "dumb");
    write_library();
    pane.type_line("stty -g > modes.before; " + FRETQUILL + "; echo status $?");
    pane.wait_for_text(" Error - program doesnt support monocrome display .\nstatus 0");
    pane.expect_terminal_restored();
    EXPECT_FALSE(std::filesystem::exists("fql_1_0.$$$"));
}

// A work file that cannot be created: the expansion waits for another name, typed on the screen.
TEST(EndToEnd, AReplacementNameForTheWorkFileIsTypedOnTheScreen) {
    REQUIRE_TMUX();
    BrowserPane pane;
    write_library();
    std::filesystem::create_directories("fql_1_0.$$$/in the way");
    pane.start();
    pane.tmux("send-keys -t demo -l elsewhere");
    pane.wait_for_text("elsewhere");
    pane.press("Enter", "About FQL ver 1.0");
    pane.press("Space", "Cant Open Library Index");  // the browser reads only its own work file
    pane.press("Space", "status 0");
    EXPECT_TRUE(std::filesystem::exists("elsewhere"));
    pane.expect_terminal_restored();
}

// The About box is on the screen while the index expands, not only once a key is awaited: the index
// archive is a pipe that is written only once the box shows.
TEST(EndToEnd, TheAboutBoxShowsWhileTheIndexExpands) {
    REQUIRE_TMUX();
    BrowserPane pane;
    Library library;
    library.category("Blues/").song("Crossroads", "I went down to the crossroads\n").end();
    test_support::write_file("fql_1_0.dat", library.data);
    const test_support::Bytes index = library_builder::pack_as("fql_1_0.$$$", library.index);
    ASSERT_EQ(mkfifo("fql_1_0.idx", 0600), 0);
    pane.start();  // waits for the About box while the program waits on the pipe
    {
        std::ofstream pipe("fql_1_0.idx", std::ios::binary);
        pipe.write(reinterpret_cast<const char*>(index.data()), static_cast<std::streamsize>(index.size()));
    }
    pane.press("Space", "Blues");
    pane.press("M-x", "status 0");
    pane.expect_terminal_restored();
}

}  // namespace
