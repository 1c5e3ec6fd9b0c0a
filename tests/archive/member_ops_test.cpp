// The small member operations: name patterns, selection by a command line, copying a member
// unchanged, and abandoning an unfinished archive.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "archive/member_ops.hpp"
#include "archive/module_state.hpp"
#include "tests/archive/pack_helpers.hpp"

namespace {

using namespace archive;
using namespace pack_helpers;

// A '*' skips to the first occurrence of the character after it and never tries a later one. For
// "*T" that is the T behind the dot, which leaves "XT" unmatched. The pattern has to cover the
// whole name, so "SONG" does not select "SONG.TXT".
TEST(WildcardMatch, PatternsWithoutBacktracking) {
    struct Case { const char* name; const char* pattern; int matches; };
    const Case cases[] = {
        {"SONG.TXT", "SONG.TXT", 1},
        {"SONG.TXT", "song.txt", 0},  // case matters
        {"SONG.TXT", "*", 1},
        {"", "*", 1},
        {"SONG.TXT", "*.TXT", 1},
        {"SONG.TXT", "S*", 1},
        {"SONG.TXT", "S?NG.*", 1},
        {"SONG.TXT", "????.TXT", 1},
        {"SONG.TX", "????.TXT", 0},
        {"SO", "SO?", 0},           // '?' needs a character
        {"SONG.TXT", "*T", 0},      // stops at the first T: no backtracking
        {"A.B.C", "*.C", 0},        // stops at the first '.'
        {"A.B.C", "*.B.C", 1},
        {"SONG.TXT", "SONG", 0},
        {"SONG", "SONG.TXT", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wildcard_match(c.name, c.pattern), c.matches) << c.name << " / " << c.pattern;
}

// The name comes from the global member header. With three words there is no pattern and every
// member is selected; otherwise one matching pattern is enough, as "s*.txt" is after "*.dat"
// fails.
TEST(NameSelected, FourthWordOnwardArePatterns) {
    std::strcpy(reinterpret_cast<char*>(member_header.header_bytes + HDR_NAME), "song.txt");
    const char* all[] = {"arc", "x", "lib.lzh"};
    const char* some[] = {"arc", "x", "lib.lzh", "*.dat", "s*.txt"};
    const char* none[] = {"arc", "x", "lib.lzh", "*.dat"};
    EXPECT_EQ(name_selected(3, all), 1);
    EXPECT_EQ(name_selected(5, some), 1);
    EXPECT_EQ(name_selected(4, none), 0);
}

TEST(MemberCopyRaw, CopiesHeaderAndDataUnchanged) {
    test_support::ScratchDir dir;
    // Packing also leaves the archive on disk as out.lzh, which is opened below as the source.
    const Bytes archive_bytes = pack_bytes(random_bytes(20000));  // stored: three copy chunks
    const Member m = parse_member(archive_bytes);
    ASSERT_EQ(m.packed, 20000u);
    // Load the header as the reading side leaves it, then copy the member behind it.
    member_header.header_length = static_cast<std::uint8_t>(m.header_length);
    // The first two archive bytes, length and checksum, are not part of header_bytes; the copy has
    // to write them again for the files to be equal.
    std::memcpy(member_header.header_bytes, archive_bytes.data() + 2, m.header_length);
    member_crc = m.crc;
    packed_size = m.packed;
    arc_stream = std::fopen("out.lzh", "rb");
    // The data is copied from wherever the stream stands, so it must be just behind the header.
    std::fseek(arc_stream, 2 + m.header_length, SEEK_SET);
    out_stream = std::fopen("copy.lzh", "wb");
    member_copy_raw();
    // Only the one member is copied; the end marker has to be added for the comparison with the
    // whole archive.
    std::fputc(0, out_stream);
    std::fclose(out_stream);
    std::fclose(arc_stream);
    out_stream = arc_stream = nullptr;
    // The copy uses up the global size, so a caller that still needs it must save it first.
    EXPECT_EQ(packed_size, 0u);
    EXPECT_EQ(test_support::read_file("copy.lzh"), archive_bytes);
}

// The header promises 100 bytes of data and the file holds three.
TEST(MemberCopyRawDeathTest, ShortMemberDataEndsTheProgram) {
    test_support::ScratchDir dir;
    test_support::write_file("short.lzh", std::string("abc"));
    // The globals are set inside the statement, so they change only in the child process and the
    // parent's streams stay untouched.
    EXPECT_EXIT(
        {
            member_header.header_length = 30;
            packed_size = 100;
            arc_stream = std::fopen("short.lzh", "rb");
            out_stream = std::fopen("copy.lzh", "wb");
            member_copy_raw();
        },
        testing::ExitedWithCode(1), "^\nCan't read\n$");
}

// The cleanup finds its work through the globals out_stream and temp_name, so both are set first
// and the file is still open when it is called. Afterwards both are reset, leaving no stale stream
// or name behind.
TEST(PackAbortCleanup, ClosesAndRemovesTheTemporaryArchive) {
    test_support::ScratchDir dir;
    std::strcpy(temp_name, ".fqarc-test");
    out_stream = std::fopen(temp_name, "wb");
    std::fputs("partial", out_stream);
    pack_abort_cleanup();
    EXPECT_EQ(out_stream, nullptr);
    EXPECT_FALSE(std::filesystem::exists(".fqarc-test"));
    EXPECT_STREQ(temp_name, "");
}

}  // namespace
