// The expansion driver: chunked writing of stored members, member files that cannot be created, and
// member names that would reach outside the current directory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "archive/fatal.hpp"
#include "archive/module_state.hpp"
#include "tests/archive/archive_builder.hpp"
#include "tests/support/test_support.hpp"

namespace {

using namespace archive;
using namespace archive_builder;
using test_support::read_file;
using test_support::write_file;
namespace fs = std::filesystem;

Bytes song_bytes(std::size_t n) {
    const std::string verse = "[Verse]\nAm        F          C        G\nWhen the night comes down on the road\n";
    Bytes out;
    while (out.size() < n) out.push_back(static_cast<std::uint8_t>(verse[out.size() % verse.size()]));
    return out;
}

class Expand : public testing::Test {
protected:
    test_support::ScratchDir dir;
};

TEST_F(Expand, StoredMemberOfTwentyThousandBytes) {
    const Bytes song = song_bytes(20000);
    write_file("test.lzh", archive_of({stored("song.txt", song), stored("next.txt", "next")}));
    EXPECT_EQ(expand_archive_file("test.lzh"), 0);
    EXPECT_TRUE(same_bytes(read_file("song.txt"), song));
    EXPECT_EQ(read_file("next.txt"), bytes_of("next"));
}

// A stored member cut short shows the chunks: whole 8192-byte chunks are on disk before "Can't read".
TEST_F(Expand, StoredDataIsCopiedInChunksOf8192) {
    struct Case { std::size_t present; std::size_t written; };
    const Case cases[] = {{0, 0}, {8191, 0}, {8192, 8192}, {10000, 8192}, {16384, 16384}, {19999, 16384}};
    const Bytes song = song_bytes(20000);
    for (const Case& c : cases) {
        test_support::ScratchDir inner;
        Member m = stored("song.txt", Bytes(song.begin(), song.begin() + static_cast<long>(c.present)));
        m.unpacked = 20000;
        m.packed = 20000;
        write_file("test.lzh", archive_of({m}, false));
        EXPECT_EXIT(expand_archive_file("test.lzh"), testing::ExitedWithCode(1), "^\nCan't read\n$") << c.present;
        EXPECT_TRUE(same_bytes(read_file("song.txt"), Bytes(song.begin(), song.begin() + static_cast<long>(c.written))))
            << c.present << " bytes present";
    }
}

TEST_F(Expand, EmptyMembersCreateEmptyFiles) {
    write_file("test.lzh", archive_of({stored("empty.txt", ""), packed("empty.bin", {}, {}), stored("b.txt", "b")}));
    EXPECT_EQ(expand_archive_file("test.lzh"), 0);
    EXPECT_TRUE(fs::exists("empty.txt"));
    EXPECT_TRUE(fs::exists("empty.bin"));
    EXPECT_TRUE(read_file("empty.txt").empty());
    EXPECT_EQ(read_file("b.txt"), bytes_of("b"));
}

TEST_F(Expand, ExistingFileIsReplaced) {
    write_file("song.txt", song_bytes(5000));
    write_file("test.lzh", archive_of({stored("song.txt", "short now")}));
    EXPECT_EQ(expand_archive_file("test.lzh"), 0);
    EXPECT_EQ(read_file("song.txt"), bytes_of("short now"));
}

// Expands test.lzh in a child process whose files may not grow past limit bytes: writes beyond it
// fail as on a full disk (SIGXFSZ ignored).
void expand_under_file_size_limit(rlim_t limit) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit r{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &r);
    expand_archive_file("test.lzh");
    std::_Exit(0);
}

TEST_F(Expand, ShortWriteEndsWithUnableToWrite) {
    // 9000 bytes fail in a chunk's write; 100 bytes sit in the stream's buffer until the close.
    for (std::size_t size : {9000u, 100u}) {
        write_file("test.lzh", archive_of({stored("full.txt", song_bytes(size))}));
        EXPECT_EXIT(expand_under_file_size_limit(size / 2), testing::ExitedWithCode(1), "^\nUnable to write\n$")
            << size << " bytes";
    }
}

// ---- Names that must not be written -------------------------------------------------------------------

TEST_F(Expand, NamesLeavingTheCurrentDirectoryArePassedOver) {
    fs::create_directory("inside");
    fs::create_directory("inside/deeper");
    const std::string escape = "fretquill-escape-" + std::to_string(getpid());
    const std::string absolute = (fs::temp_directory_path() / ("fretquill-absolute-" + std::to_string(getpid()))).string();
    struct Case { std::string name; bool written; };
    const Case cases[] = {
        {absolute, false},
        {"/" + escape, false},
        {"../" + escape, false},
        {"..", false},
        {"inside/../../" + escape, false},
        {"inside/deeper/../../../" + escape, false},
        {"inside/..", false},
        {"inside/../plain.txt", false},  // would stay inside, but ".." is refused whatever follows
        {"inside/deeper/kept.txt", true},
        {"./dot.txt", true},
        {"a..b.txt", true},
        {"..hidden", true},
        {"trailing..", true},
    };
    for (const Case& c : cases) {
        // Each refused member has data and an extended header; the member after it must still come out.
        Member risky = with_extended(stored(c.name, "payload"), {{1, 2, 3}});
        write_file("test.lzh", archive_of({risky, stored("after.txt", "after")}));
        fs::remove("after.txt");
        EXPECT_EQ(expand_archive_file("test.lzh"), 0) << c.name;
        EXPECT_EQ(read_file("after.txt"), bytes_of("after")) << c.name;
        if (c.written) {
            EXPECT_EQ(read_file(c.name), bytes_of("payload")) << c.name;
        }
    }
    EXPECT_FALSE(fs::exists(absolute));
    EXPECT_FALSE(fs::exists(fs::path("..") / escape));
    EXPECT_FALSE(fs::exists(fs::path("/") / escape));
    EXPECT_FALSE(fs::exists("plain.txt"));
}

// A caller that names the one member it accepts gets only that file; every other member is passed
// over with its data, whatever its place in the archive.
TEST_F(Expand, OnlyTheAcceptedNameIsWritten) {
    write_file("keep.dat", "library data");
    write_file("test.lzh", archive_of({stored("keep.dat", "overwritten"), with_extended(stored("other.txt", "x"), {{1, 2}}),
                                       stored("$$TEMP$$.$$$", "the song"), stored("after.txt", "after")}));
    EXPECT_EQ(expand_archive_file("test.lzh", "$$TEMP$$.$$$"), 0);
    EXPECT_EQ(read_file("$$TEMP$$.$$$"), bytes_of("the song"));
    EXPECT_EQ(read_file("keep.dat"), bytes_of("library data"));
    EXPECT_FALSE(fs::exists("other.txt"));
    EXPECT_FALSE(fs::exists("after.txt"));

    // The restriction lasts for one call only.
    EXPECT_EQ(expand_archive_file("test.lzh"), 0);
    EXPECT_EQ(read_file("after.txt"), bytes_of("after"));
}

// ---- Member files that cannot be created ----------------------------------------------------------------

std::vector<std::string> typed_lines;  // what the scripted "user" types, one line per read
std::size_t reads = 0;

std::size_t scripted_reader(char* dest, std::size_t max_chars) {
    const std::string line = reads < typed_lines.size() ? typed_lines[reads] : "";
    ++reads;
    const std::size_t kept = std::min(line.size(), max_chars);
    std::memcpy(dest, line.data(), kept);
    dest[kept] = '\0';
    return kept;
}

class ExpandWithTypedNames : public Expand {
protected:
    void type(std::vector<std::string> lines) {
        typed_lines = std::move(lines);
        reads = 0;
        set_line_reader(scripted_reader);
    }
    void TearDown() override { set_line_reader(nullptr); }
};

// A symbolic link under a member's name is a file that cannot be created: whatever it points at
// stays as it was.
TEST_F(ExpandWithTypedNames, LinkUnderTheMemberNameIsNotFollowed) {
    type({""});  // asked for another name, the user gives none
    write_file("target.txt", "precious");
    fs::create_symlink("target.txt", "song.txt");
    write_file("test.lzh", archive_of({stored("song.txt", "overwritten"), stored("after.txt", "after")}));
    EXPECT_EQ(expand_archive_file("test.lzh"), 0);
    EXPECT_EQ(read_file("target.txt"), bytes_of("precious"));
    EXPECT_TRUE(fs::is_symlink("song.txt"));
    EXPECT_EQ(read_file("after.txt"), bytes_of("after"));
}

TEST_F(ExpandWithTypedNames, EmptyLineSkipsTheMember) {
    type({""});
    write_file("test.lzh", archive_of({with_extended(stored("missing-dir/song.txt", "lost"), {{5, 5}}), stored("b.txt", "next")}));
    EXPECT_EQ(expand_archive_file("test.lzh"), 0);
    EXPECT_EQ(reads, 1u);
    EXPECT_FALSE(fs::exists("missing-dir"));
    EXPECT_EQ(read_file("b.txt"), bytes_of("next"));
}

TEST_F(ExpandWithTypedNames, TypedNameIsUsedUntilOneOpens) {
    type({"also-missing/x.txt", "typed.txt"});
    // The member has an extended header: it is still followed from the archive's own fields.
    write_file("test.lzh", archive_of({with_extended(stored("missing-dir/song.txt", "found"), {{5, 5}}), stored("b.txt", "next")}));
    EXPECT_EQ(expand_archive_file("test.lzh"), 0);
    EXPECT_EQ(reads, 2u);
    EXPECT_EQ(read_file("typed.txt"), bytes_of("found"));
    EXPECT_EQ(read_file("b.txt"), bytes_of("next"));
}

// Only what is expanded is checked against its CRC: members passed over, whatever their CRC field
// says, end nothing.
TEST_F(ExpandWithTypedNames, MembersPassedOverAreNotChecked) {
    type({""});
    write_file("test.lzh", archive_of({with_wrong_crc(with_method(stored("six.txt", "not expanded"), "-lh6-")),
                                       with_wrong_crc(stored("../up.txt", "unsafe name")),
                                       with_wrong_crc(stored("missing-dir/a.txt", "skipped by the empty line")),
                                       stored("after.txt", "after")}));
    EXPECT_EQ(expand_archive_file("test.lzh"), 0);
    EXPECT_EQ(reads, 1u);
    EXPECT_EQ(read_file("after.txt"), bytes_of("after"));

    write_file("test.lzh", archive_of({with_wrong_crc(stored("other.txt", "not the accepted name")), stored("song.txt", "song")}));
    EXPECT_EQ(expand_archive_file("test.lzh", "song.txt"), 0);
    EXPECT_EQ(read_file("song.txt"), bytes_of("song"));
}

TEST_F(ExpandWithTypedNames, ReplacementNamesAreAtMost230Characters) {
    type({std::string(230, 'r') + "-cut-off"});
    write_file("test.lzh", archive_of({stored("missing-dir/song.txt", "kept")}));
    EXPECT_EQ(expand_archive_file("test.lzh"), 0);
    EXPECT_EQ(read_file(std::string(230, 'r')), bytes_of("kept"));
}

}  // namespace
