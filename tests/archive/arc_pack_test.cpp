// fretquill-arc pack as a user runs it: the real binary in a scratch directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tests/archive/pack_helpers.hpp"

namespace {

using namespace pack_helpers;
using test_support::entries;
using test_support::run_command;
using test_support::ScratchDir;

const std::string arc = FRETQUILL_ARC_BIN;
namespace fs = std::filesystem;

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

// Real write faults: the shell limits the size of every file the tool writes (ulimit -f counts
// 512-byte blocks), and ignores SIGXFSZ so that writes past the limit fail as on a full disk instead
// of killing the tool. Whichever way packing ends, the old archive stays and no temporary file does.
TEST(ArcPack, WriteFaultsLeaveTheOldArchiveAndNoTemporaryFile) {
    struct Case { const char* what; Bytes input; int blocks; const char* err; };
    const Case cases[] = {
        {"stored data cut short", random_bytes(100000), 58, "\nUnable to write\n"},
        {"stored data: not even the first chunk", random_bytes(100000), 1, "\nUnable to write\n"},
        {"packed data cut short", song_text(400000), 58, "fretquill-arc: cannot pack song.txt into out.lzh: File too large\n"},
        {"packed data: only the close fails", song_text(3000), 1,
         "fretquill-arc: cannot pack song.txt into out.lzh: File too large\n"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        test_support::write_file("song.txt", c.input);
        test_support::write_file("out.lzh", std::string("old archive"));
        auto r = run_command("ulimit -f " + std::to_string(c.blocks) + "; trap '' XFSZ; exec " + arc +
                             " pack out.lzh song.txt");
        EXPECT_EQ(r.exit_status, 1) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
        EXPECT_EQ(entries(), (std::set<std::string>{"out.lzh", "song.txt"})) << c.what;
        EXPECT_EQ(test_support::read_file("out.lzh"), Bytes({'o', 'l', 'd', ' ', 'a', 'r', 'c', 'h', 'i', 'v', 'e'}))
            << c.what;
    }
}

// The header holds 32-bit sizes: a file of 4 GiB is refused before anything is written. The file is
// sparse, so making it costs nothing, and it is never read.
TEST(ArcPack, InputOfFourGibibytesIsRefused) {
    ScratchDir dir;
    test_support::write_file("out.lzh", std::string("old"));
    test_support::write_file("huge.bin", std::string());
    std::error_code failed;
    fs::resize_file("huge.bin", std::uintmax_t{1} << 32, failed);
    if (failed) GTEST_SKIP() << "no sparse file of 4 GiB here: " << failed.message();
    auto r = run_command(arc + " pack out.lzh huge.bin");
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err, "fretquill-arc: cannot pack huge.bin into out.lzh: File too large\n");
    EXPECT_EQ(entries(), (std::set<std::string>{"huge.bin", "out.lzh"}));
    EXPECT_EQ(test_support::read_file("out.lzh"), Bytes({'o', 'l', 'd'}));
}

// A file that has to be stored is read twice. When its size changes in between (here exactly then,
// through a preloaded shim), the stored data no longer agrees with the first pass: refused, and the
// old archive stays. Resizing to the same size shows that the shim alone changes nothing.
TEST(ArcPack, InputThatChangesSizeBeforeTheStoredPassIsRefused) {
    struct Case { const char* what; std::size_t size_at_rewind; int status; };
    const Case cases[] = {
        {"size unchanged", 20000, 0},
        {"cut short", 100, 1},
        {"grown", 30000, 1},
    };
    const Bytes input = random_bytes(20000);
    for (const Case& c : cases) {
        ScratchDir dir;
        test_support::write_file("song.txt", input);
        test_support::write_file("out.lzh", std::string("old archive"));
        // The sanitizers' runtime would object to a library loaded before it; the shim is harmless.
        auto r = run_command("ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" LD_PRELOAD=" +
                             std::string(FRETQUILL_RESIZE_SHIM) + " FRETQUILL_RESIZE_ON_REWIND=song.txt:" +
                             std::to_string(c.size_at_rewind) + " " + arc + " pack out.lzh song.txt");
        EXPECT_EQ(r.exit_status, c.status) << c.what;
        EXPECT_EQ(entries(), (std::set<std::string>{"out.lzh", "song.txt"})) << c.what;
        EXPECT_EQ(std::filesystem::file_size("song.txt"), c.size_at_rewind) << c.what << ": the shim did not run";
        if (c.status == 0) {
            Member m = parse_member(test_support::read_file("out.lzh"));
            EXPECT_EQ(m.method, "-lh0-") << c.what;
            EXPECT_EQ(m.data, input) << c.what;
            EXPECT_TRUE(m.ends_with_marker) << c.what;
        } else {
            EXPECT_EQ(r.err, "fretquill-arc: cannot pack song.txt into out.lzh\n") << c.what;
            EXPECT_EQ(test_support::read_file("out.lzh"), Bytes({'o', 'l', 'd', ' ', 'a', 'r', 'c', 'h', 'i', 'v', 'e'}))
                << c.what;
        }
    }
}

}  // namespace
