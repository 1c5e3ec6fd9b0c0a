// The installed programs, as a user gets them from `cmake --install`: run from the prefix, not from
// the build tree, with their manual pages beside them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/build/library_reader.hpp"
#include "tests/support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::run_command;

TEST(Install, ProgramsRunFromThePrefix) {
    test_support::ScratchDir dir;
    const fs::path prefix = dir.path() / "prefix";
    // Each path sits in single quotes so that the shell keeps one that holds blanks as a single
    // word.
    auto install = run_command(std::string("'") + FRETQUILL_CMAKE + "' --install '" + FRETQUILL_BINARY_DIR +
                               "' --prefix '" + prefix.string() + "'");
    ASSERT_EQ(install.exit_status, 0) << install.out << install.err;

    for (const char* program : {"fretquill-build", "fretquill-arc"}) {
        const std::string binary = (prefix / "bin" / program).string();
        auto version = run_command("'" + binary + "' --version");
        EXPECT_EQ(version.exit_status, 0) << program;
        // The output must match to the byte: the program's own name, one blank, the version and a
        // single line feed.
        EXPECT_EQ(version.out, std::string(program) + " " + FRETQUILL_VERSION + "\n");
        EXPECT_EQ(run_command("'" + binary + "' --help").exit_status, 0) << program;
        EXPECT_TRUE(fs::is_regular_file(prefix / "share" / "man" / "man1" / (std::string(program) + ".1"))) << program;
    }

    // Relative names land in the scratch directory, because ScratchDir has made it the current
    // one.
    fs::create_directory("songs");
    test_support::write_file(dir.path() / "songs" / "Amazing Grace.txt", "G\nAmazing grace\n");
    fs::create_directory("library");
    // The cd takes effect in the shell that run_command starts, so the test's own current
    // directory stays put and ../songs means the scratch directory's songs.
    auto built = run_command("cd library && '" + (prefix / "bin" / "fretquill-build").string() + "' ../songs");
    ASSERT_EQ(built.exit_status, 0) << built.err;
    const auto levels = library_reader::read_library(dir.path() / "library");
    // ASSERT stops the test when the count is off, as the lines below index element 0.
    ASSERT_EQ(levels.size(), 1u);
    ASSERT_EQ(levels[0].songs.size(), 1u);
    EXPECT_EQ(levels[0].songs[0].name, "Amazing Grace");
    EXPECT_EQ(levels[0].songs[0].text, "G\nAmazing grace\n");
}

}  // namespace
