// The song viewer: rows of at most 79 characters, carriage returns dropped, Ctrl-Z ending the text,
// at most 400 rows with the non-fatal box beyond, and only Esc leaving it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/browser/browser_harness.hpp"
#include "tests/browser/library_builder.hpp"

namespace {

using namespace browser_harness;
using library_builder::Library;
using Texts = std::vector<std::string>;

constexpr std::size_t VIEWER = 3;  // key waits before the viewer's first: About, top level, songs

// Views the one song of the library with these keys in the viewer, then Esc.
void view(const std::string& text, const std::vector<int>& viewer_keys = {}) {
    Library library;
    library.category("S/").song("Song", text).end();
    library.write();
    start(script_of({'x', ENTER, ENTER}) + viewer_keys + script_of({ESC}));
    passes(2);
    EXPECT_TRUE(no_temporary_files());
}

Texts pager_rows() {
    Texts out;
    for (int row = 4; row <= 24; ++row) out.push_back(trimmed_row(row));
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

std::string numbered_lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

TEST(Viewer, RowsOfTheText) {
    struct Case {
        const char* what;
        std::string text;
        Texts rows;
    } cases[] = {
        {"a line of 200 characters is three rows of 79, 79 and 42",
         std::string(79, 'a') + std::string(79, 'b') + std::string(42, 'c') + "\nnext\n",
         {std::string(79, 'a'), std::string(79, 'b'), std::string(42, 'c'), "next"}},
        {"a line of exactly 79 characters is one row", std::string(79, 'x') + "\nnext\n", {std::string(79, 'x'), "next"}},
        {"CR LF line ends show nothing stray", "G  C\r\nla la\r\n\r\nend\r\n", {"G  C", "la la", "", "end"}},
        {"a Ctrl-Z ends the text", "shown\nalso\x1Anever\nshown\n", {"shown", "also"}},
        {"a last line without its newline", "one\ntwo", {"one", "two"}},
        {"an empty text opens an empty pager", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::ScratchDir dir;
        view(c.text);
        recall(VIEWER);
        EXPECT_EQ(pager_rows(), c.rows);
    }
}

TEST(Viewer, FourHundredLinesShowWithoutAMessageAndTheLastIsReached) {
    test_support::ScratchDir dir;
    view(numbered_lines(400), script_of({END}));
    ASSERT_EQ(key_waits.size(), VIEWER + 2);
    recall(VIEWER);
    EXPECT_EQ(trimmed_row(4), "line 1");
    recall(VIEWER + 1);
    EXPECT_EQ(trimmed_row(24), "line 400");
    EXPECT_EQ(screen_text::attr_at(1, 24), 0x89);
}

TEST(Viewer, MoreThanFourHundredLinesShowTheMessageOnceThenTheFirstFourHundred) {
    test_support::ScratchDir dir;
    Library library;
    library.category("S/").song("Song", numbered_lines(401)).end();
    library.write();
    start(script_of({'x', ENTER, ENTER, 'k', END, ESC}));
    passes(2);
    ASSERT_EQ(key_waits.size(), VIEWER + 3);
    recall(VIEWER);
    EXPECT_EQ(trimmed_row(10, 20, 60), "  Too Many Lines , Song Truncated");
    EXPECT_EQ(trimmed_row(8, 20, 60), "                  Error");
    recall(VIEWER + 1);
    EXPECT_EQ(trimmed_row(4), "line 1");
    recall(VIEWER + 2);
    EXPECT_EQ(trimmed_row(24), "line 400");
    EXPECT_TRUE(no_temporary_files());
}

TEST(Viewer, EnterTabAndAltKeysDoNothingOnlyEscLeaves) {
    test_support::ScratchDir dir;
    view(numbered_lines(3), script_of({ENTER, TAB, KEY_ALT_V, KEY_ALT_X, KEY_ALT_D, DOWN}));
    for (std::size_t i = VIEWER + 1; i < VIEWER + 6; ++i) EXPECT_TRUE(key_waits[i] == key_waits[VIEWER]) << i;
    recall(VIEWER + 6);
    EXPECT_EQ(screen_text::attr_at(1, 5), 0x89);  // Down moved the highlight
    EXPECT_EQ(browser::current_path, std::string("S/"));
}

}  // namespace
