// fretquill-arc pack as a user runs it: the real binary in a scratch directory.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/archive/pack_helpers.hpp"

namespace {

using namespace pack_helpers;
using test_support::run_command;
using test_support::ScratchDir;

const std::string arc = FRETQUILL_ARC_BIN;

TEST(ArcPack, PacksAFileUnderTheNameAsGiven) {
    ScratchDir dir;
    std::filesystem::create_directory("songs");
    const Bytes input = song_text(30000);
    test_support::write_file("songs/river.txt", input);
    auto r = run_command(arc + " pack river.lzh songs/river.txt");
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    Member m = parse_member(test_support::read_file("river.lzh"));
    EXPECT_EQ(m.name, "songs/river.txt");
    EXPECT_EQ(m.method, "-lh5-");
    EXPECT_EQ(m.unpacked, input.size());
    EXPECT_EQ(m.crc, crc16_of(input));
    EXPECT_TRUE(m.ends_with_marker);
}

TEST(ArcPack, RefusalsSayWhyAndLeaveTheArchive) {
    struct Case { const char* what; std::string args; const char* message; };
    const Case cases[] = {
        {"missing input", "pack out.lzh missing.txt", "cannot pack missing.txt into out.lzh: No such file or directory"},
        {"name too long", "pack out.lzh " + std::string(231, 'n'), "name longer than 230 characters"},
        {"missing file argument", "pack out.lzh", "expected ARCHIVE and FILE"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        test_support::write_file("out.lzh", std::string("old"));
        auto r = run_command(arc + " " + c.args);
        EXPECT_NE(r.exit_status, 0) << c.what;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(test_support::read_file("out.lzh"), Bytes({'o', 'l', 'd'})) << c.what;
    }
}

TEST(ArcPack, InputFromAPipe) {
    ScratchDir dir;
    // Too short to shrink, and a pipe cannot be read again to store it: refused, nothing written.
    auto refused = run_command("printf 'G C D' | " + arc + " pack short.lzh /dev/stdin");
    EXPECT_NE(refused.exit_status, 0);
    EXPECT_NE(refused.err.find("cannot pack /dev/stdin into short.lzh"), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists("short.lzh"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 0);

    // Text that shrinks is packed in one pass.
    const Bytes input = song_text(20000);
    test_support::write_file("song.txt", input);
    auto packed = run_command("cat song.txt | " + arc + " pack long.lzh /dev/stdin");
    EXPECT_EQ(packed.exit_status, 0) << packed.err;
    Member m = parse_member(test_support::read_file("long.lzh"));
    EXPECT_EQ(m.method, "-lh5-");
    EXPECT_EQ(m.unpacked, input.size());
    EXPECT_EQ(m.crc, crc16_of(input));
}

}  // namespace
