// fretquill-arc as a user runs it: the real binary, in a scratch directory, with its output, errors
// and exit status captured.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/archive/archive_builder.hpp"
#include "tests/support/test_support.hpp"

namespace {

using namespace archive_builder;
using test_support::read_file;
using test_support::run_command;
using test_support::write_file;
namespace fs = std::filesystem;

// The build supplies both paths as macros. They have to be absolute, because the commands run from
// the scratch directory, and one of them changes into work/ first.
const std::string arc = FRETQUILL_ARC_BIN;
const fs::path data_dir = FRETQUILL_TEST_DATA;
const fs::path sample = data_dir / ".." / ".." / ".." / "demo" / "sample.lzh";

// GoogleTest builds a new fixture object for each test, so each one begins in its own empty
// scratch directory. The relative names in the tests and in the commands are resolved there.
class ArcTool : public testing::Test {
protected:
    test_support::ScratchDir dir;
};

TEST_F(ArcTool, HelpAndVersion) {
    auto help = run_command(arc + " --help");
    EXPECT_EQ(help.exit_status, 0);
    EXPECT_NE(help.out.find("unpack ARCHIVE"), std::string::npos);
    EXPECT_NE(help.out.find("list ARCHIVE"), std::string::npos);
    auto version = run_command(arc + " --version");
    EXPECT_EQ(version.exit_status, 0);
    // rfind with start position 0 can match only at the beginning, so this is a prefix test that
    // leaves the version text itself open.
    EXPECT_EQ(version.out.rfind("fretquill-arc ", 0), 0u);
    auto nothing = run_command(arc);
    // Wrong usage gives status 2, which sets it apart from the 1 that an unreadable or damaged
    // archive gives.
    EXPECT_EQ(nothing.exit_status, 2);
    EXPECT_NE(nothing.err.find("missing command"), std::string::npos);
}

TEST_F(ArcTool, ListPrintsOneLinePerMember) {
    struct Case { fs::path archive; std::string out; };
    // After the name come the unpacked size, the packed size, their ratio, the CRC in hex and the
    // method: 1748 / 5000 is printed as 0.350. The 13 characters of verse-lh4.txt fit the name
    // column, while the 15 of single-code.txt push the figures onto a second line.
    const Case cases[] = {
        {sample, "sample.txt            292        292 1.000 AA61 -lh0-\n"},
        {data_dir / "methods.lzh",
         "verse-lh4.txt        5000       1748 0.350 06F7 -lh4-\n"
         "skipped.txt            12         12 1.000 1982 -lh6-\n"
         "letters.txt          1000         13 0.013 91EA -lh5-\n"
         "single-code.txt\n"
         "                      300          7 0.023 4D7D -lh5-\n"
         "last.txt                8          8 1.000 F5B2 -lh0-\n"},
    };
    for (const Case& c : cases) {
        auto r = run_command(arc + " list '" + c.archive.string() + "'");
        EXPECT_EQ(r.exit_status, 0) << c.archive;
        EXPECT_EQ(r.out, c.out) << c.archive;
        EXPECT_EQ(r.err, "") << c.archive;
    }
    EXPECT_TRUE(fs::is_empty("."));  // listing writes nothing
}

TEST_F(ArcTool, UnpackWritesTheMembersHere) {
    // Both archives go into the same directory, so that verse.txt from the first can be compared
    // with verse-lh4.txt from the second.
    for (const char* archive : {"stored.lzh", "methods.lzh"}) {
        auto r = run_command(arc + " unpack '" + (data_dir / archive).string() + "'");
        EXPECT_EQ(r.exit_status, 0) << archive;
        EXPECT_EQ(r.out, "") << archive;
        EXPECT_EQ(r.err, "") << archive;
    }
    EXPECT_EQ(read_file("chords.txt"), bytes_of("E A B7\nE A B7 E\n"));
    EXPECT_TRUE(fs::exists("empty.txt"));
    EXPECT_EQ(read_file("verse.txt"), read_file("verse-lh4.txt"));  // the same text stored and packed
    EXPECT_EQ(read_file("letters.txt"), Bytes(1000, 'A'));
    // The -lh6- member yields no contents, yet its 12 packed bytes must be stepped over correctly,
    // or last.txt behind it would not be found.
    EXPECT_TRUE(read_file("skipped.txt").empty());
    EXPECT_EQ(read_file("last.txt"), bytes_of("the end\n"));
}

TEST_F(ArcTool, ArchiveThatCannotBeOpened) {
    for (const char* command : {"unpack", "list"}) {
        auto r = run_command(arc + " " + command + " missing.lzh");
        EXPECT_EQ(r.exit_status, 1) << command;
        EXPECT_EQ(r.err, "fretquill-arc: cannot open missing.lzh: No such file or directory\n") << command;
    }
    // On Linux a directory can be opened for reading and only the read fails, so this reaches the
    // message by another way than a missing file does.
    fs::create_directory("a-directory");
    for (const char* command : {"unpack", "list"}) {
        auto r = run_command(arc + " " + command + " a-directory");
        EXPECT_EQ(r.exit_status, 1) << command;
        EXPECT_EQ(r.err, "fretquill-arc: cannot open a-directory: Is a directory\n") << command;
    }
}

TEST_F(ArcTool, DamagedArchiveEndsWithTheMessageAndStatus1) {
    // Only the second header is damaged. The member before it stays on disk, and bad.txt must not
    // even be created, so the header sum has to be checked before the output file is opened.
    Member bad = stored("bad.txt", "x");
    bad.checksum_delta = 1;
    write_file("test.lzh", archive_of({stored("first.txt", "kept"), bad}));
    for (const char* command : {"unpack", "list"}) {
        auto r = run_command(arc + " " + command + " test.lzh");
        EXPECT_EQ(r.exit_status, 1) << command;
        EXPECT_EQ(r.err, "\nHeader sum error\n") << command;
    }
    EXPECT_EQ(read_file("first.txt"), bytes_of("kept"));
    EXPECT_FALSE(fs::exists("bad.txt"));
}

TEST_F(ArcTool, UnsafeNamesAreNotWritten) {
    fs::create_directory("work");
    // Both unsafe names lead into the scratch directory, one through the parent of work/ and one
    // by an absolute path that passes through "..". A file that got out would therefore land where
    // the checks below look for it.
    write_file("work/test.lzh",
               archive_of({stored("../outside.txt", "no"), stored("/tmp/../" + dir.path().string() + "/abs.txt", "no"),
                           stored("fine.txt", "yes")}));
    auto r = run_command("cd work && " + arc + " unpack test.lzh");
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_FALSE(fs::exists("outside.txt"));
    EXPECT_FALSE(fs::exists("abs.txt"));
    EXPECT_EQ(read_file("work/fine.txt"), bytes_of("yes"));
}

TEST_F(ArcTool, NameThatCannotBeCreatedIsAskedForOnStandardInput) {
    write_file("test.lzh", archive_of({stored("no-such-dir/one.txt", "first"), stored("no-such-dir/two.txt", "second"),
                                       stored("no-such-dir/three.txt", "third"), stored("last.txt", "last")}));
    // Of the 300 characters 230 become the name, and the other 70 must be dropped with the rest of
    // their line. If they were taken as the next answer, three.txt would be written under them and
    // the file count below would be 5.
    const std::string long_name(300, 'L');
    // one.txt gets a typed name, two.txt first a name that fails too and then one of 300 characters,
    // three.txt an empty line (skipped).
    auto r = run_command(arc + " unpack test.lzh", "typed.txt\nstill/missing\n" + long_name + "\n\n");
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_file("typed.txt"), bytes_of("first"));
    EXPECT_EQ(read_file(std::string(230, 'L')), bytes_of("second"));
    EXPECT_EQ(read_file("last.txt"), bytes_of("last"));
    int files = 0;
    for (const auto& entry : fs::directory_iterator(".")) (void)entry, ++files;
    EXPECT_EQ(files, 4);  // test.lzh, typed.txt, the long name, last.txt
}

TEST_F(ArcTool, EndOfInputSkipsLikeAnEmptyLine) {
    write_file("test.lzh", archive_of({stored("no-such-dir/one.txt", "first"), stored("last.txt", "last")}));
    // Empty standard input means the question about one.txt meets end of file at once. Unpacking
    // has to move on to last.txt instead of asking again, and the skipped member does not change
    // the exit status.
    auto r = run_command(arc + " unpack test.lzh", "");
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(read_file("last.txt"), bytes_of("last"));
}

}  // namespace
