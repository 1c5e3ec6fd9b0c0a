// The bundled demo library as the build makes it, opened by the browser: its top level, a walk down
// to a song and the song's first lines in the viewer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/browser/browser_harness.hpp"
#include "tests/support/test_support.hpp"

namespace {

using namespace browser_harness;
namespace fs = std::filesystem;

std::string first_line_of(const fs::path& song) {
    std::ifstream in(song);
    std::string line;
    std::getline(in, line);
    return line;
}

TEST(DemoLibrary, OpensAtItsTopLevelAndShowsASong) {
    test_support::ScratchDir dir;
    for (const char* name : {"fql_1_0.idx", "fql_1_0.dat"}) fs::copy_file(fs::path(FRETQUILL_DEMO_LIBRARY) / name, name);

    // Key waits: About, top level, Folk, Folk/American, the viewer.
    start(script_of({'x', ENTER, ENTER, ENTER, ESC}));
    passes(3);
    ASSERT_EQ(key_waits.size(), 5u);
    EXPECT_TRUE(no_temporary_files());

    recall(1);
    EXPECT_EQ(list_rows(), (std::vector<std::string>{"Folk", "Hymns", "Sea Shanties", "Spirituals"}));
    EXPECT_EQ(trimmed_row(8, 5, 50), "Cur Item Songs - 4");

    recall(2);
    EXPECT_EQ(list_rows(), (std::vector<std::string>{"American", "British Isles", "France"}));

    recall(3);
    ASSERT_FALSE(list_rows().empty());
    EXPECT_EQ(list_rows().front(), "Clementine");

    recall(4);
    EXPECT_EQ(trimmed_row(4), first_line_of(fs::path(FRETQUILL_DEMO_SONGS) / "Folk/American/Clementine.txt"));
}

}  // namespace
