// The Alt commands through the selector's hook: what they do on song, category and empty levels,
// the dump under a typed name (saved, cancelled, refused), printing through a fake spooler, About
// and exit, and the fatal boxes of a song operation.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "browser/browser_state.hpp"
#include "tests/browser/browser_harness.hpp"
#include "tests/browser/library_builder.hpp"

namespace {

using namespace browser_harness;
using library_builder::bytes_of;
using library_builder::Library;
using test_support::read_file;
using Texts = std::vector<std::string>;

// A verse long enough to be packed, with a line of 120 characters and CR LF line ends.
const std::string LONG_SONG = [] {
    std::string text;
    for (int verse = 0; verse < 12; ++verse)
        text += "[Am] over the hills [F] and far [C] away " + std::string(80, '-') + "\r\n";
    return text;
}();
const std::string LONG_SONG_AS_TEXT = [] {
    std::string text;
    for (char c : LONG_SONG)
        if (c != '\r') text += c;
    return text;
}();

// Top level "Folk" holding "Folk/Songs/" with two songs; "Folk/Empty/" with none.
void write_folk() {
    Library library;
    const test_support::Bytes long_song = library_builder::pack_as("$$TEMP$$.$$$", bytes_of(LONG_SONG));
    EXPECT_TRUE(library_builder::is_lh5(long_song));  // and the short song is stored
    library.category("Folk/Songs/").song("Short", "Short song\n").song("Long", library.add_archive(long_song));
    library.category("Folk/Empty/").end();
    library.write();
}

// Keys to reach Folk/Songs/ (Long highlighted first, the songs sorted) and Folk/Empty/, in two
// passes of the loop each; the four key waits before the song level's first.
std::vector<int> to_songs() { return script_of({'x', ENTER, DOWN, ENTER}); }
constexpr int PASSES_TO_SONGS = 2;
std::vector<int> to_empty() { return script_of({'x', ENTER, ENTER}); }

std::string title_row() { return trimmed_row(10, 3, 52); }

TEST(Commands, SongCommandsDoNothingOnCategoryAndEmptyLevels) {
    for (bool empty_level : {false, true}) {
        SCOPED_TRACE(empty_level ? "empty song level" : "category level");
        test_support::ScratchDir dir;
        write_folk();
        std::vector<int> keys = empty_level ? to_empty() : script_of({'x', ENTER});
        start(keys + script_of({KEY_ALT_V, KEY_ALT_P, KEY_ALT_D, F1, ESC}));
        passes(empty_level ? 3 : 2);
        const std::size_t first = key_waits.size() - 5;
        for (std::size_t i = first + 1; i < key_waits.size(); ++i)
            EXPECT_TRUE(key_waits[i] == key_waits[first]) << "key wait " << i << " shows a change";
        EXPECT_TRUE(no_temporary_files());
    }
}

TEST(Commands, AltVOnTheSecondPageViewsThatSongAndKeepsThePage) {
    test_support::ScratchDir dir;
    Library library;
    library.category("S/");
    for (int i = 0; i < 20; ++i) library.song("Song " + std::to_string(10 + i), "Text of song " + std::to_string(i) + "\n");
    library.end();
    library.write();
    std::vector<int> keys = script_of({'x', ENTER, PGDN, PGDN, UP});  // the page from Song 18, Song 28 on its 11th row
    start(keys + script_of({KEY_ALT_V, ESC, ESC}));
    passes(2);
    recall(6);
    EXPECT_EQ(trimmed_row(4), "Text of song 18");
    recall(7);  // back: the same page, the same entry, the frame title
    EXPECT_EQ(list_rows().front(), "Song 18");
    EXPECT_EQ(highlighted_list_row(), 10);
    EXPECT_EQ(title_row(), "                 Main Items List");
    EXPECT_EQ(trimmed_row(8, 5, 40), "Cur Item Songs - 20");
    EXPECT_TRUE(no_temporary_files());
}

// On a level too long for the table every load shows "Too Many Items", whose redraw puts the first
// page up; the page the selector is on must come back without a trace of it.
TEST(Commands, AltVBackOnAPageOfATooLongLevelShowsThatPageCleanly) {
    test_support::ScratchDir dir;
    Library library;
    const std::int32_t offset = library.add_song_text("la\n");
    library.category("S/");
    for (int i = 0; i < 11; ++i) library.song("A" + std::to_string(i) + std::string(40, 'x'), offset);
    for (int i = 0; i < 390; ++i) library.song("B" + std::to_string(100 + i), offset);
    library.end();
    library.write();
    start(script_of({'x', ENTER, 'k', PGDN, PGDN, KEY_ALT_V, ESC, 'k', ESC}));
    passes(2);
    ASSERT_EQ(key_waits.size(), 9u);
    recall(7);
    EXPECT_EQ(trimmed_row(10, 20, 60), "  Too Many Items");
    recall(8);
    Texts expected;
    for (int i = 0; i < 12; ++i) expected.push_back("B" + std::to_string(100 + i));
    EXPECT_EQ(list_rows(), expected);
    EXPECT_EQ(highlighted_list_row(), 11);
}

TEST(Commands, AltAShowsAboutThenTheFrameTitleAndTheCount) {
    test_support::ScratchDir dir;
    write_folk();
    start(to_songs() + script_of({DOWN, KEY_ALT_A, UP, ESC}));  // an arrow closes About: all of it
    passes(PASSES_TO_SONGS + 1);
    recall(6);
    EXPECT_EQ(trimmed_row(8, 20, 60), "            About FQL ver 1.0");
    EXPECT_EQ(trimmed_row(8, 5, 15), "Cur Item So");  // the count line behind the box
    recall(7);
    EXPECT_EQ(title_row(), "                 Main Items List");
    EXPECT_EQ(trimmed_row(8, 5, 40), "Cur Item Songs - 2");
    EXPECT_EQ(highlighted_list_row(), 1);  // the Up closed the box and never reached the selector
    EXPECT_EQ(list_rows(), (Texts{"Long", "Short"}));
}

TEST(Commands, AltAWorksOnAnEmptyLevel) {
    test_support::ScratchDir dir;
    write_folk();
    start(to_empty() + script_of({KEY_ALT_A, 'k', ESC}));
    passes(3);
    recall(4);
    EXPECT_EQ(trimmed_row(8, 20, 60), "            About FQL ver 1.0");
    recall(5);
    EXPECT_EQ(trimmed_row(8, 5, 40), "Cur Item Songs - 0");
    EXPECT_EQ(highlighted_list_row(), -1);
}

TEST(Commands, DumpSavesThePlainTextUnderTheTypedName) {
    test_support::ScratchDir dir;
    write_folk();
    start(to_songs() + script_of({KEY_ALT_D}) + typed("SONG.TXT") + script_of({ENTER, ESC}));
    passes(PASSES_TO_SONGS + 1);
    EXPECT_EQ(read_file("SONG.TXT"), bytes_of(LONG_SONG));  // the text as it stands, CR included
    EXPECT_TRUE(no_temporary_files());
    recall(5);
    EXPECT_EQ(trimmed_row(8, 20, 60), "                Dump File");
    EXPECT_EQ(trimmed_row(10, 20, 60), "  Enter File Name ( Max 30 Chars )");
    EXPECT_EQ(trimmed_row(12, 20, 60), "  File -");
    recall(key_waits.size() - 1);
    EXPECT_EQ(title_row(), "                 Main Items List");
    EXPECT_EQ(list_rows(), (Texts{"Long", "Short"}));
}

TEST(Commands, DumpToAnotherFileSystem) {
    test_support::ScratchDir dir;
    struct stat here {}, there {};
    if (stat(".", &here) != 0 || stat("/dev/shm", &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    write_folk();
    const std::string name = "/dev/shm/fq-" + std::to_string(getpid()) + ".txt";
    start(to_songs() + script_of({KEY_ALT_D}) + typed(name) + script_of({ENTER, KEY_ALT_D}) + typed(name) +
          script_of({ENTER, 'k', ESC}));
    passes(PASSES_TO_SONGS + 1);
    EXPECT_EQ(read_file(name), bytes_of(LONG_SONG));
    std::remove(name.c_str());
    EXPECT_TRUE(no_temporary_files());
    recall(key_waits.size() - 2);  // the second dump found the name taken
    EXPECT_EQ(trimmed_row(10, 20, 60), "  Cant Save Dump File");
}

TEST(Commands, ACancelledDumpSavesNothingAndSaysNothing) {
    for (Key leave : {ESC, UP, DOWN}) {
        SCOPED_TRACE(leave.byte ? "Esc" : leave.scan == 72 ? "Up" : "Down");
        test_support::ScratchDir dir;
        write_folk();
        start(to_songs() + script_of({KEY_ALT_D}) + typed("x.txt") + script_of({leave, ESC}));
        passes(PASSES_TO_SONGS + 1);
        EXPECT_FALSE(exists("x.txt"));
        EXPECT_TRUE(no_temporary_files());
        EXPECT_EQ(key_waits.size(), 4u + 1 + 5 + 1 + 1);  // no box came
    }
}

TEST(Commands, ADumpThatSavesNothingSaysSoAndNeverReplacesAFile) {
    struct Case {
        const char* what;
        std::string name;
    } cases[] = {
        {"a name already taken", "taken.txt"},
        {"an empty name", ""},
        {"a name in a directory that does not exist", "no/such/dir"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::ScratchDir dir;
        write_folk();
        test_support::write_file("taken.txt", std::string("keep me"));
        start(to_songs() + script_of({KEY_ALT_D}) + typed(c.name) + script_of({ENTER, 'k', ESC}));
        passes(PASSES_TO_SONGS + 1);
        EXPECT_EQ(read_file("taken.txt"), bytes_of("keep me"));
        EXPECT_TRUE(no_temporary_files());
        recall(key_waits.size() - 2);
        EXPECT_EQ(trimmed_row(8, 20, 60), "                  Error");
        EXPECT_EQ(trimmed_row(10, 20, 60), "  Cant Save Dump File");
        recall(key_waits.size() - 1);
        EXPECT_EQ(highlighted_list_row(), 0);
    }
}

// A fake spooler first on the PATH: it copies what it is given to printed.txt, or fails.
class FakeSpooler {
public:
    explicit FakeSpooler(const std::string& script) : old_path_(std::getenv("PATH")) {
        std::filesystem::create_directory("bin");
        test_support::write_file("bin/lp", "#!/bin/sh\n" + script + "\n");
        chmod("bin/lp", 0755);
        const std::string path = (std::filesystem::current_path() / "bin").string() + ":" + old_path_;
        setenv("PATH", path.c_str(), 1);
    }
    ~FakeSpooler() { setenv("PATH", old_path_.c_str(), 1); }

private:
    std::string old_path_;
};

TEST(Commands, PrintSendsEveryCharacterToTheSpooler) {
    test_support::ScratchDir dir;
    write_folk();
    FakeSpooler spooler("cat > printed.txt; echo request id is lp-1");
    start(to_songs() + script_of({KEY_ALT_P, ESC}));
    passes(PASSES_TO_SONGS + 1);
    EXPECT_EQ(read_file("printed.txt"), bytes_of(LONG_SONG_AS_TEXT));  // lines of 120: nothing lost
    EXPECT_TRUE(no_temporary_files());
    EXPECT_EQ(key_waits.size(), 6u);  // no box
    recall(5);
    EXPECT_EQ(title_row(), "                 Main Items List");
}

TEST(Commands, ASpoolerThatFailsOrIsMissingShowsErrorWhilePrinting) {
    struct Case {
        const char* what;
        const char* script;  // null: no lp anywhere on the PATH
    } cases[] = {
        {"the spooler exits with a failure", "cat > /dev/null; echo no printer >&2; exit 1"},
        {"the spooler stops reading at once", "exit 0"},
        {"no spooler", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::ScratchDir dir;
        write_folk();
        std::string old_path = std::getenv("PATH");
        std::optional<FakeSpooler> spooler;
        if (c.script) spooler.emplace(c.script);
        else setenv("PATH", (dir.path() / "nothing").c_str(), 1);
        // A long text, so that a spooler that stops reading is met by a failed write.
        Library library;
        std::string text;
        for (int i = 0; i < 4000; ++i) text += "line " + std::to_string(i) + " of a very long song\n";
        library.category("S/").song("Long", text).end();
        library.write();
        start(script_of({'x', ENTER, KEY_ALT_P, 'k', ESC}));
        passes(2);
        if (!c.script) setenv("PATH", old_path.c_str(), 1);
        EXPECT_TRUE(no_temporary_files());
        ASSERT_EQ(key_waits.size(), 5u);
        recall(3);
        EXPECT_EQ(trimmed_row(10, 20, 60), "  Error While Printing");
    }
}

TEST(Commands, AltXClearsTheScreenDeletesTheWorkFileAndEndsWithStatusZero) {
    test_support::ScratchDir dir;
    write_folk();
    EXPECT_EXIT(run_to_the_end(to_songs() + script_of({KEY_ALT_X})), testing::ExitedWithCode(0),
                "at exit: light grey on black");
    EXPECT_FALSE(exists("fql_1_0.$$$"));
    EXPECT_TRUE(no_temporary_files());
    EXPECT_TRUE(exists("fql_1_0.idx") && exists("fql_1_0.dat"));
}

// The song operations' fatal boxes: each ends with status 0, the screen cleared and the work file
// deleted; no archive can make the browser write a file of another name.
TEST(SongErrors, EachFailedSongOperationEndsInItsFatalBox) {
    struct Case {
        const char* what;
        Key command;
        void (*damage)(Library&);
        const char* message;
    } cases[] = {
        {"no data file", ENTER, [](Library&) { std::remove("fql_1_0.dat"); }, "Cant Open Library Data File"},
        {"a directory in place of the data file", ENTER,
         [](Library&) {
             std::remove("fql_1_0.dat");
             std::filesystem::create_directory("fql_1_0.dat");
         },
         "Cant Open Library Data File"},
        {"an offset beyond the data file", ENTER,
         [](Library& l) { l.data.resize(2); test_support::write_file("fql_1_0.dat", l.data); }, "Invalid Library Data File"},
        {"a data file that ends inside the song", KEY_ALT_V,
         [](Library& l) { l.data.resize(l.data.size() - 3); test_support::write_file("fql_1_0.dat", l.data); },
         "Invalid Library Data File"},
        {"the song archive cannot be created", ENTER,
         [](Library&) { std::filesystem::create_directory("$$TEMP$$.$$"); }, "Cant Create Song File"},
        {"viewing a member of another name", ENTER, nullptr, "Cant Read Song File"},
        {"printing a member of another name", KEY_ALT_P, nullptr, "Cant Open File For Printing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::ScratchDir dir;
        Library library;
        // Without damage of its own, a case's song archive holds a member of another name.
        const std::int32_t offset = c.damage ? library.add_song_text("la la la\n")
                                             : library.add_archive(library_builder::pack_as("evil.txt", bytes_of("x")));
        library.category("S/").song("Song", offset).end();
        library.write();
        if (c.damage) c.damage(library);
        EXPECT_EXIT(run_to_the_end(script_of({'x', ENTER, c.command, 'k'})), testing::ExitedWithCode(0),
                    std::string("Fatal Error.*") + c.message + ".*at exit: light grey on black");
        EXPECT_FALSE(exists("fql_1_0.$$$"));
        EXPECT_FALSE(exists("evil.txt"));
    }
}

TEST(SongErrors, ADumpOfAMemberOfAnotherNameSavesNothingAndSaysSo) {
    test_support::ScratchDir dir;
    Library library;
    const std::int32_t offset = library.add_archive(library_builder::pack_as("fql_1_0.dat", bytes_of("overwritten")));
    library.category("S/").song("Song", offset).end();
    library.write();
    const test_support::Bytes data = read_file("fql_1_0.dat");
    start(script_of({'x', ENTER, KEY_ALT_D}) + typed("out.txt") + script_of({ENTER, 'k', ESC}));
    passes(2);
    EXPECT_FALSE(exists("out.txt"));
    EXPECT_EQ(read_file("fql_1_0.dat"), data);  // the data file is never written over
    EXPECT_TRUE(no_temporary_files());
    recall(key_waits.size() - 2);
    EXPECT_EQ(trimmed_row(10, 20, 60), "  Cant Save Dump File");
}

TEST(SongErrors, ADamagedPackedSongEndsThroughTheArchiveModuleWithStatusOne) {
    test_support::ScratchDir dir;
    Library library;
    test_support::Bytes archive = library_builder::pack_as("$$TEMP$$.$$$", bytes_of(LONG_SONG));
    ASSERT_TRUE(library_builder::is_lh5(archive));
    const std::size_t data_start = 2 + archive[0];
    archive[data_start + 2] = archive[data_start + 3] = 0xFF;  // a length code of 31 symbols: "Bad table"
    library.category("S/").song("Song", library.add_archive(archive)).end();
    library.write();
    EXPECT_EXIT(run_to_the_end(script_of({'x', ENTER, ENTER})), testing::ExitedWithCode(1), "Bad table");
}

}  // namespace
