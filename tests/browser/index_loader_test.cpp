// The index loader on work files written byte by byte: which entries a level gets, in which order,
// and every way a damaged index ends the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/browser_state.hpp"
#include "browser/index_loader.hpp"
#include "tests/browser/browser_harness.hpp"
#include "tests/browser/library_builder.hpp"

namespace {

using namespace browser_harness;
using library_builder::bytes_of;
using library_builder::Library;

// Copies out only the first item_count texts, in table order, so one comparison with an expected
// list checks the number of entries, their names and their order together. The strings are copies,
// so a later load can refill the table without changing a result already taken.
std::vector<std::string> level_texts() {
    std::vector<std::string> out;
    for (int i = 0; i < browser::item_count; ++i) out.push_back(browser::item_table[i].text);
    return out;
}

// By value: the record is packed, so its offset may not be bound to a reference.
std::int32_t offset_of(int entry) { return browser::item_table[entry].offset; }

// Loads the level from a work file of this index; returns its entries.
std::vector<std::string> load(const Library& library, const char* path) {
    // The plain index is written under the work file's own name, so no archive has to be packed or
    // expanded before the loader can read it.
    library.write_work_file();
    // Set to 1 before each load, because an earlier song level may have left 0 here. A 0 seen
    // afterwards was therefore put there by this load.
    browser::in_folder_level = 1;
    browser::index_load_level(path);
    return level_texts();
}

using Texts = std::vector<std::string>;

TEST(IndexLevels, TopUnsortedInIndexOrderLowerLevelsSortedSongsWithOffsets) {
    test_support::ScratchDir dir;
    Library library;
    // Stones comes before Beatles, Wild Horses before Angie and Yesterday before Help, so a level
    // that was left unsorted cannot pass for a sorted one.
    library.category("Rock/Stones/").song("Wild Horses", 300).song("Angie", 200);
    library.category("Rock/Beatles/").song("Yesterday", 100).song("Help", 7);
    library.category("Jazz/").song("So What", 9).end();

    // Two records start with Rock but give one entry. Rock stays ahead of Jazz because the top
    // level keeps index order; sorting would turn the two round.
    EXPECT_EQ(load(library, ""), (Texts{"Rock", "Jazz"}));
    EXPECT_EQ(browser::in_folder_level, 1);
    EXPECT_EQ(load(library, "Rock/"), (Texts{"Beatles", "Stones"}));
    EXPECT_EQ(browser::in_folder_level, 1);
    // This path equals a whole record path, so the level holds that record's songs and the flag
    // drops to 0. "Rock/" above only leads to longer paths, so it lists their next part and the
    // flag stays 1.
    EXPECT_EQ(load(library, "Rock/Beatles/"), (Texts{"Help", "Yesterday"}));
    EXPECT_EQ(browser::in_folder_level, 0);
    // Help was the second record, with offset 7. Finding 7 at entry 0 shows that sorting moves the
    // offset along with the text; otherwise a name would open another song's data.
    EXPECT_EQ(offset_of(0), 7);
    EXPECT_EQ(offset_of(1), 100);
    EXPECT_EQ(load(library, "Jazz/"), (Texts{"So What"}));  // the last category ends at "E"
}

TEST(IndexLevels, Cases) {
    struct Case {
        const char* what;
        Library library;
        const char* path;
        Texts expected;
        int folder_level;  // in_folder_level afterwards
    };
    // Runs build on a fresh Library and returns the finished object by value, so each case can
    // spell out its index inside the table's initializer.
    auto index = [](auto build) {
        Library l;
        build(l);
        return l;
    };
    // In the first case the part after the empty path is Pop, Rock, Pop, Rock, and the first of
    // each is kept. In the sorting case the bytes are B 0x42, a 0x61, b 0x62 and 0xE9; compared as
    // signed chars, 0xE9 would be negative and come first instead of last.
    std::vector<Case> cases = {
        {"a category named by many records is listed once",
         index([](Library& l) { l.category("Pop/A/").category("Rock/A/").category("Pop/B/").category("Rock/C/").end(); }),
         "", {"Pop", "Rock"}, 1},
        {"songs before the first category and under others are never shown",
         index([](Library& l) { l.song("Stray", 1).category("Pop/").song("P", 2).category("Rock/").song("R", 3).end(); }),
         "Rock/", {"R"}, 0},
        {"a record equal to the path after records below it: only its own songs",
         index([](Library& l) { l.category("Rock/Beatles/").song("Help", 1).category("Rock/").song("Gloria", 2).end(); }),
         "Rock/", {"Gloria"}, 0},
        {"a category followed at once by the next one is an empty song level",
         index([](Library& l) { l.category("Pop/").category("Rock/").song("R", 3).end(); }), "Pop/", {}, 0},
        {"a category followed at once by the end is an empty song level",
         index([](Library& l) { l.category("Pop/").end(); }), "Pop/", {}, 0},
        {"a path of length 0 makes the top level an unsorted song level",
         index([](Library& l) { l.category("").song("Zebra", 1).song("Apple", 2).end(); }), "", {"Zebra", "Apple"}, 0},
        {"an index of only the end gives an empty top level", index([](Library& l) { l.end(); }), "", {}, 1},
        {"names sort by unsigned byte value",
         index([](Library& l) { l.category("S/").song("b", 1).song("\xE9t\xE9", 2).song("B", 3).song("a", 4).end(); }),
         "S/", {"B", "a", "b", "\xE9t\xE9"}, 0},
        {"stray bytes among the songs are passed over",
         index([](Library& l) { l.category("S/").song("One", 1).raw(bytes_of("xyz")).song("Two", 2).end(); }),
         "S/", {"One", "Two"}, 0},
        {"a song name longer than a record's text is cut to 80 characters",
         index([](Library& l) { l.category("S/").song(std::string(100, 'n'), 1).end(); }), "S/",
         {std::string(80, 'n')}, 0},
        {"a category name of 47 characters is held",
         index([](Library& l) { l.category(std::string(47, 'c') + "/").end(); }), "", {std::string(47, 'c')}, 1},
        {"nothing after the end is read",
         index([](Library& l) { l.category("A/").end().raw(bytes_of("garbage")); }), "", {"A"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::ScratchDir dir;
        EXPECT_EQ(load(c.library, c.path), c.expected);
        // Three cases expect no entries at all, and only this flag tells their kinds apart: 0 for
        // an empty song level, 1 for an empty list of categories.
        EXPECT_EQ(browser::in_folder_level, c.folder_level);
    }
}

TEST(IndexLevels, SongsOfEqualNameKeepTheirIndexOrder) {
    test_support::ScratchDir dir;
    Library library;
    // The equal names carry offsets 3, 1, 2, which neither rise nor fall, so a sort that broke
    // ties by offset or reversed them would show.
    library.category("S/").song("Same", 3).song("Other", 9).song("Same", 1).song("Same", 2).end();
    EXPECT_EQ(load(library, "S/"), (Texts{"Other", "Same", "Same", "Same"}));
    EXPECT_EQ(offset_of(1), 3);
    EXPECT_EQ(offset_of(2), 1);
    EXPECT_EQ(offset_of(3), 2);
}

// Every damaged index, met through the real start-up (and, for a lower level, a key that goes
// there): the fatal box, a key, the screen cleared, the work file gone, status 0.
TEST(IndexErrors, EachDamagedIndexEndsInTheFatalBox) {
    struct Case {
        const char* what;
        test_support::Bytes index;
        bool on_the_second_level;  // the damage is met only once Enter has gone down into "A/"
    };
    // Joins readable text to raw bytes. Tails such as 1, 0, 0, 0 need this, because a string built
    // from a plain literal stops at its first zero byte.
    auto after = [](const std::string& head, const test_support::Bytes& tail) {
        test_support::Bytes out = bytes_of(head);
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    };
    // Literals are split after an escape because "\x05A" would read the A as another hex digit.
    // The 47-character limit is passed with 48 letters and a slash, 49 bytes in all, hence the
    // length byte 0x31.
    const Case cases[] = {
        {"a path shorter than its length byte", bytes_of("D\x05" "A/"), false},
        {"a length byte of 128 or more", after("D", {0x80}), false},
        {"a path without a slash after the level's path", bytes_of("D\x01" "AE"), false},
        {"a song record with fewer than 4 offset bytes", bytes_of("F\x01\x02"), false},
        {"a song name shorter than its length byte", after("F", {1, 0, 0, 0, 9, 'a'}), false},
        {"an unknown tag", bytes_of("D\x02" "A/X"), false},
        {"the end of the file before the end record", bytes_of("D\x02" "A/"), false},
        {"a category name longer than 47 characters", bytes_of("D\x31" + std::string(48, 'c') + "/E"), false},
        {"a short offset among the songs", after("D\x02" "A/D\x02" "B/", bytes_of("D\x02" "A/F\x01")), true},
        {"a short song name among the songs", after("D\x02" "A/", after("F", {1, 0, 0, 0, 5, 'a', 'b'})), true},
        {"the end of the file among the songs", after("D\x02" "A/", after("F", {1, 0, 0, 0, 1, 'a'})), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::ScratchDir dir;
        Library library;
        // The damaged bytes go in as they are, but write() packs them into a sound archive, so
        // expansion succeeds and the loader is what meets the damage.
        library.raw(c.index);
        library.write();
        const std::vector<int> keys = c.on_the_second_level ? script_of({'x', ENTER, 'y'}) : script_of({'x', 'y'});
        // The run happens in a child process, since the program exits. The pattern is matched
        // against the child's stderr and also fixes the order: title, message, then the state at
        // exit.
        EXPECT_EXIT(run_to_the_end(keys), testing::ExitedWithCode(0),
                    "Fatal Error.*Invalid Library Index.*at exit: light grey on black");
        // Files are shared with the child process, so the parent can check here that the work file
        // was removed.
        EXPECT_FALSE(exists("fql_1_0.$$$"));
    }
}

// The index itself is sound. Start-up expands it and shows A, and then the file is removed, so the
// load that Enter asks for is the one that fails. Removing it before start-up would prove nothing,
// as the expansion would write it again.
TEST(IndexErrors, AWorkFileGoneWhileBrowsingEndsInTheFatalBox) {
    test_support::ScratchDir dir;
    Library library;
    library.category("A/B/").end();
    library.write();
    EXPECT_EXIT(
        {
            std::vector<int> keys = script_of({'x', ENTER, 'y'});
            textwin::console_use_script(keys.data(), keys.size());
            report_boxes_and_exit();
            browser::browser_start();
            browser::browser_show_first_level();
            std::remove("fql_1_0.$$$");
            browser::browser_loop();
        },
        testing::ExitedWithCode(0), "Fatal Error.*Cant Open Library Index.*at exit: light grey on black");
}

// 400 entries fit; the 401st shows the non-fatal box once and the level keeps the first 400.
TEST(IndexLimits, FourHundredEntriesFitTheFourHundredAndFirstShowsTooManyItems) {
    // Three padded digits keep every name the same length, from C000 to C400.
    auto name = [](int i) {
        char text[16];
        std::snprintf(text, sizeof text, "C%03d", i);
        return std::string(text);
    };
    for (int categories : {400, 401}) {
        SCOPED_TRACE(categories);
        test_support::ScratchDir dir;
        Library library;
        for (int i = 0; i < categories; ++i) library.category(name(i) + "/Songs/");
        // For 400 categories this record arrives with the table exactly full. C000 is already
        // listed, so it must not raise the box.
        library.category(name(0) + "/More/").end();  // a duplicate after the table is full: no loss
        library.write();
        // Each of the 400 records takes 13 bytes, a tag, a length and 11 characters, so the index
        // is over 5000 repetitive bytes and start-up has to decompress it, not just copy a stored
        // member.
        EXPECT_TRUE(library_builder::is_lh5(test_support::read_file("fql_1_0.idx")));  // a packed index
        // 'x' closes the About box and Esc leaves the top level. With 401 categories 'y' is needed
        // in between to answer the error box.
        start(categories == 400 ? script_of({'x', ESC}) : script_of({'x', 'y', ESC}));
        passes(1);
        EXPECT_EQ(browser::item_count, 400);
        EXPECT_EQ(browser::item_table[399].text, name(399));
        // Without the box there are two key waits, the About box and the selector. A third means
        // the box was shown once, and recall(1) and recall(2) below then pick the box and the
        // selector's screen.
        const bool boxed = key_waits.size() == 3;
        EXPECT_EQ(boxed, categories == 401);
        if (boxed) {
            recall(1);
            EXPECT_EQ(trimmed_row(8, 20, 60), "                  Error");
            EXPECT_EQ(trimmed_row(10, 20, 60), "  Too Many Items");
            // attr_at takes the column first, while trimmed_row takes the row first.
            EXPECT_EQ(screen_text::attr_at(40, 8), 0xCE);  // yellow on light red
            recall(2);  // redrawn behind the box: the main screen and the page from its first entry
            EXPECT_EQ(trimmed_row(8, 5, 40), "Cur Item Songs - 400");
            EXPECT_EQ(list_rows().front(), "C000");
        }
    }
}

TEST(IndexLimits, ASongLevelOfMoreThanFourHundredSongsKeepsTheFirstFourHundred) {
    test_support::ScratchDir dir;
    Library library;
    library.category("S/");
    // Numbers from 1000 to 1400 all have four digits, so byte order equals number order and entry
    // 399 is Song 1399. Only Song 1400 is dropped.
    for (int i = 0; i < 401; ++i) library.song("Song " + std::to_string(1000 + i), i);
    library.end();
    library.write_work_file();
    // The console must have its key before the load, because the box waits for one during it. No
    // About box appears here, so one key is enough.
    screen_text::start({'y'});
    browser::index_load_level("S/");
    EXPECT_EQ(browser::item_count, 400);
    EXPECT_EQ(browser::item_table[399].text, std::string("Song 1399"));
    EXPECT_EQ(textwin::console_script_keys_left(), 0u);  // the box took its key
}

}  // namespace
