// Packing a file into a one-member archive: exact output of the known cases, the header fields, the
// fall back to storing, and what is left on disk when packing fails.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "tests/archive/pack_helpers.hpp"

namespace {

using namespace pack_helpers;
using test_support::entries;
using test_support::read_file;
using test_support::ScratchDir;
using test_support::write_file;
namespace fs = std::filesystem;

const Bytes fixed_13_to_18{0, 0, 0, 0, 0x20, 0x01};
const Bytes trailer{0x20, 0, 0};

TEST(Compress, RunOfOneByteGivesTheKnownThirteenBytes) {
    ScratchDir dir;
    Member m = parse_member(pack_bytes(run_of(1000, 0x41), "AAAA"));
    EXPECT_EQ(m.method, "-lh5-");
    EXPECT_EQ(m.unpacked, 1000u);
    EXPECT_EQ(m.data, (Bytes{0x00, 0x05, 0x28, 0x04, 0x4B, 0xFC, 0x16, 0xEC, 0x76, 0x02, 0x40, 0x10, 0xC0}));
    EXPECT_TRUE(m.ends_with_marker);
    EXPECT_EQ(m.crc, crc16_of(run_of(1000, 0x41)));
}

// Bits written first bit first, in bytes, the last one filled with zero bits.
Bytes bytes_of_bits(const std::string& bits) {
    Bytes out;
    for (std::size_t i = 0; i < bits.size(); i += 8) {
        unsigned byte = 0;
        for (std::size_t k = i; k < i + 8; ++k) byte = byte << 1 | (k < bits.size() && bits[k] == '1');
        out.push_back(static_cast<std::uint8_t>(byte));
    }
    return out;
}

// Larger inputs, each packed in a fresh process as the tool packs them, against digests of what this
// packer has always written for them: a faster match finder or bit writer must not change one byte.
TEST(Compress, LargerInputsPackToTheSameBytesAsEver) {
    struct Case { const char* what; Bytes input; std::uint64_t digest; };
    Bytes periods;
    for (unsigned period = 1; periods.size() < 200000; period = period % 37 + 1)
        for (unsigned i = 0; i < 2500; ++i) periods.push_back(static_cast<std::uint8_t>('A' + i % period));
    Bytes mixed;
    for (std::uint32_t i = 0; mixed.size() < 250000; ++i) {
        const Bytes part = i % 3 == 0 ? random_bytes(700 + i * 31 % 2000, i) : i % 3 == 1 ? run_of(300 + i * 7, ' ')
                                                                               : song_text(6000, i);
        mixed.insert(mixed.end(), part.begin(), part.end());
    }
    const Case cases[] = {
        {"song text over many blocks", song_text(600000, 5), 0x220c93d1c25a4853},
        {"short periods", periods, 0x068c38da6d8379f5},
        {"runs, noise and text in turn", mixed, 0x204d9bc7cd9324ea},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        write_file("input", c.input);
        const auto result = test_support::run_command(std::string(FRETQUILL_ARC_BIN) + " pack out.lzh input");
        ASSERT_EQ(result.exit_status, 0) << c.what;
        const Bytes archive = read_file("out.lzh");
        std::uint64_t digest = 14695981039346656037ull;  // FNV-1a over the whole archive
        for (std::uint8_t b : archive) digest = (digest ^ b) * 1099511628211ull;
        EXPECT_EQ(digest, c.digest) << c.what << ": 0x" << std::hex << digest;
    }
}

TEST(Compress, MatchesOfOneDistanceClassSendTheClassInSingleCodeForm) {
    ScratchDir dir;
    // Literals a, b, c, then one match of length 9 with distance value 2 (class 2): four codes of
    // two bits. The length code has symbols 2 and 4 (zero runs of 97 and 162, lengths 2), so its list
    // is 0, 0, 1, a zero run of one, 1.
    Member m = parse_member(pack_bytes({'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c'}));
    EXPECT_EQ(m.method, "-lh5-");
    EXPECT_EQ(m.data, bytes_of_bits("0000000000000100"                                      // 4 symbols
                                    "00101" "000" "000" "001" "01" "001"                    // length code
                                    "100000111" "0" "001001101" "111" "0" "010001110" "1"   // lit/len lengths
                                    "0000" "0010"                                           // class 2 alone
                                    "00" "01" "10" "11" "0"));                              // extra bit 0
}

TEST(Compress, PackedDataAsLongAsTheInputStaysPacked) {
    ScratchDir dir;
    // a, b, then a match of length 9 with distance value 0: 86 bits, eleven bytes for eleven. Each
    // byte is written while fewer have been written than read, so the last one still goes out.
    const Bytes input{'a', 'b', 'b', 'b', 'b', 'b', 'b', 'b', 'b', 'b', 'b'};
    Member m = parse_member(pack_bytes(input));
    EXPECT_EQ(m.method, "-lh5-");
    EXPECT_EQ(m.packed, 11u);
    EXPECT_EQ(m.data, bytes_of_bits("0000000000000011"                                    // 3 symbols
                                    "00101" "000" "000" "001" "00" "010" "010"            // 0, 0, 1, 2, 2
                                    "100000111" "0" "001001101" "11" "10" "0" "010001111" "11"
                                    "0000" "0000"                                         // class 0 alone
                                    "10" "0" "11"));
    std::filesystem::remove("song.txt");
    ASSERT_EQ(archive::expand_archive_file("out.lzh"), 0);
    EXPECT_EQ(read_file("song.txt"), input);
}

TEST(Compress, HeaderFieldsOfAPackedMember) {
    ScratchDir dir;
    const Bytes input = song_text(5000);
    const std::string name = "DIR\\SONG.TXT";  // the path exactly as given, backslash and case kept
    Bytes archive = pack_bytes(input, name);
    Member m = parse_member(archive);
    EXPECT_EQ(m.header_length, 37u);
    EXPECT_EQ(archive[21], 12);
    EXPECT_EQ(m.name, name);
    EXPECT_EQ(m.checksum, m.byte_sum);
    EXPECT_EQ(m.method, "-lh5-");
    EXPECT_EQ(m.unpacked, 5000u);
    EXPECT_LT(m.packed, 5000u / 2);
    EXPECT_EQ(m.crc, crc16_of(input));
    EXPECT_EQ(m.fixed_13_to_18, fixed_13_to_18);
    EXPECT_EQ(m.trailer, trailer);
    EXPECT_TRUE(m.ends_with_marker);
}

TEST(Compress, WhatDoesNotShrinkIsStored) {
    struct Case { const char* what; Bytes input; };
    const Case cases[] = {
        {"empty", {}},
        {"1 byte", run_of(1, 'x')},
        {"2 bytes", {'a', 'b'}},
        {"6 equal bytes", run_of(6, 0)},
        {"6 bytes", {'G', ' ', 'A', 'm', '\r', '\n'}},
        {"7 equal bytes", run_of(7, 'A')},
        {"random", random_bytes(20000)},
        {"random past one window", random_bytes(70000, 99)},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        Bytes archive = pack_bytes(c.input);
        Member m = parse_member(archive);
        EXPECT_EQ(m.method, "-lh0-") << c.what;
        EXPECT_EQ(m.packed, c.input.size()) << c.what;
        EXPECT_EQ(m.unpacked, c.input.size()) << c.what;
        EXPECT_EQ(m.data, c.input) << c.what;
        EXPECT_EQ(m.crc, crc16_of(c.input)) << c.what;
        EXPECT_EQ(m.checksum, m.byte_sum) << c.what;
        EXPECT_TRUE(m.ends_with_marker) << c.what;
        EXPECT_EQ(archive.size(), 8 + 27 + c.input.size() + 1) << c.what;  // name "song.txt"
    }
}

TEST(Compress, LongestNameFitsAndALongerOneIsRefused) {
    ScratchDir dir;
    const std::string longest(archive::NAME_MAX_LEN, 'n');
    Member m = parse_member(pack_bytes(song_text(300), longest));
    EXPECT_EQ(m.header_length, 255u);
    EXPECT_EQ(m.name, longest);
    EXPECT_EQ(m.checksum, m.byte_sum);

    fs::remove("out.lzh");
    const std::string too_long(archive::NAME_MAX_LEN + 1, 'n');
    write_file(too_long, song_text(300));
    EXPECT_EQ(archive::compress_file_to_archive("out.lzh", too_long.c_str()), -1);
    EXPECT_FALSE(fs::exists("out.lzh"));
}

TEST(Compress, ExistingArchiveIsReplacedWhenPackingSucceeds) {
    ScratchDir dir;
    write_file("out.lzh", std::string("old archive"));
    Member m = parse_member(pack_bytes(song_text(4000)));
    EXPECT_EQ(m.unpacked, 4000u);
    EXPECT_EQ(entries(), (std::set<std::string>{"out.lzh", "song.txt"}));
}

TEST(Compress, TemporaryArchiveIsMadeBesideTheTarget) {
    ScratchDir dir;
    fs::create_directory("lib");
    write_file("song.txt", song_text(3000));
    ::umask(022);
    ASSERT_EQ(archive::compress_file_to_archive("lib/song.lzh", "song.txt"), 0);
    EXPECT_EQ(entries(), (std::set<std::string>{"lib", "song.txt"}));
    EXPECT_EQ(entries("lib"), (std::set<std::string>{"song.lzh"}));
    EXPECT_EQ(parse_member(read_file("lib/song.lzh")).name, "song.txt");
    struct stat st{};
    ASSERT_EQ(::stat("lib/song.lzh", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);  // as any new file, not the temporary file's private mode
}

TEST(Compress, FailuresLeaveTheTargetAndNoTemporaryFile) {
    struct Case { const char* what; const char* input; const char* target; };
    const Case cases[] = {
        {"input missing", "missing.txt", "out.lzh"},
        {"input is a directory", "folder", "out.lzh"},
        {"target directory missing", "song.txt", "nowhere/out.lzh"},
        {"target is a directory", "song.txt", "taken"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        write_file("song.txt", song_text(2000));
        write_file("out.lzh", std::string("old archive"));
        fs::create_directory("folder");
        fs::create_directory("taken");
        write_file("taken/keep", std::string("x"));
        const auto before = entries();
        EXPECT_EQ(archive::compress_file_to_archive(c.target, c.input), -1) << c.what;
        EXPECT_EQ(entries(), before) << c.what;
        EXPECT_EQ(read_file("out.lzh"), Bytes({'o', 'l', 'd', ' ', 'a', 'r', 'c', 'h', 'i', 'v', 'e'})) << c.what;
        EXPECT_EQ(entries("taken"), std::set<std::string>{"keep"}) << c.what;
    }
}

// Packs song.txt into out.lzh in a child process whose files may not grow past limit bytes; writes
// beyond it fail (SIGXFSZ ignored) as on a full disk. The child exits with 0 on success, 3 on -1.
void pack_under_file_size_limit(rlim_t limit) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit r{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &r);
    std::_Exit(archive::compress_file_to_archive("out.lzh", "song.txt") == 0 ? 0 : 3);
}

TEST(CompressDeathTest, WriteFailuresLeaveTheTargetAndNoTemporaryFile) {
    struct Case { const char* what; Bytes input; rlim_t limit; };
    const Case cases[] = {
        {"close fails (all data still buffered)", run_of(1000, 'A'), 20},
        {"packed data cut short", song_text(400000), 30000},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        write_file("song.txt", c.input);
        write_file("out.lzh", std::string("old archive"));
        const Bytes old = read_file("out.lzh");
        EXPECT_EXIT(pack_under_file_size_limit(c.limit), testing::ExitedWithCode(3), "") << c.what;
        EXPECT_EQ(read_file("out.lzh"), old) << c.what;
        EXPECT_EQ(entries(), (std::set<std::string>{"out.lzh", "song.txt"})) << c.what;
    }
}

TEST(CompressDeathTest, ShortWriteOfStoredDataEndsTheProgram) {
    ScratchDir dir;
    write_file("song.txt", random_bytes(100000));
    write_file("out.lzh", std::string("old archive"));
    EXPECT_EXIT(pack_under_file_size_limit(30000), testing::ExitedWithCode(1), "^\nUnable to write\n$");
    EXPECT_EQ(read_file("out.lzh"), Bytes({'o', 'l', 'd', ' ', 'a', 'r', 'c', 'h', 'i', 'v', 'e'}));
    EXPECT_EQ(entries(), (std::set<std::string>{"out.lzh", "song.txt"}));  // the temporary archive is gone
}

}  // namespace
