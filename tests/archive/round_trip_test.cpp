// Packing then expanding gives every input back byte for byte: short inputs, text, runs, noise, sizes
// around the window slide and the block size, and several blocks, one after another in one process
// so that each member also meets what the earlier ones left in the shared buffers.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/archive/pack_helpers.hpp"

namespace {

using namespace pack_helpers;
using test_support::read_file;
using test_support::ScratchDir;

struct Case {
    std::string what;
    Bytes input;
    bool must_pack = false;  // compressible enough that it must not fall back to storing
};

std::vector<Case> inputs() {
    std::vector<Case> cases;
    for (std::size_t n = 0; n <= 7; ++n) cases.push_back({std::to_string(n) + " bytes", song_text(n)});
    cases.push_back({"7 equal bytes", run_of(7, 'A')});
    cases.push_back({"text", song_text(20000)});
    cases.push_back({"long run", run_of(100000, 0)});
    cases.push_back({"random", random_bytes(30000)});
    for (std::size_t n : {8191u, 8192u, 8193u, 8448u, 8449u, 16383u, 16384u, 16385u, 24577u})
        cases.push_back({"text of " + std::to_string(n), song_text(n, static_cast<std::uint32_t>(n))});
    Bytes slide = random_bytes(9000);
    std::copy(slide.begin() + 1000, slide.begin() + 1020, slide.begin() + 8191);
    const Bytes tail = song_text(30000);
    slide.insert(slide.end(), tail.begin(), tail.end());  // compressible as a whole
    cases.push_back({"match across the window slide", slide});
    cases.push_back({"several blocks", song_text(300000, 11)});
    Bytes mixed;
    for (int i = 0; i < 40; ++i) {
        const Bytes part = i % 3 == 0 ? random_bytes(2000, i) : i % 3 == 1 ? run_of(3000, 'x') : song_text(5000, i);
        mixed.insert(mixed.end(), part.begin(), part.end());
    }
    cases.push_back({"runs, noise and text in turn", mixed});
    Bytes all_values;
    for (int r = 0; r < 64; ++r)
        for (int v = 0; v < 256; ++v) all_values.push_back(static_cast<std::uint8_t>((v * (r + 1)) & 0xFF));
    cases.push_back({"every byte value", all_values});

    Bytes chorus_song;  // verses apart, one chorus again and again, 60 KiB in all
    const Bytes chorus = song_text(700, 21);
    for (std::uint32_t verse = 0; chorus_song.size() < 60000; ++verse) {
        const Bytes v = song_text(900 + verse * 37 % 400, 100 + verse);
        chorus_song.insert(chorus_song.end(), v.begin(), v.end());
        chorus_song.insert(chorus_song.end(), chorus.begin(), chorus.end());
    }
    cases.push_back({"text with a chorus repeated over 60 KiB", chorus_song, true});

    Bytes records;  // fixed-size little-endian records: a counter, a kind, a flag word, a checksum
    for (std::uint32_t i = 0; i < 3000; ++i) {
        const std::uint32_t fields[4] = {i * 3 + 1000, i % 7, (i % 5 == 0) ? 0x8000u : 0u, (i * 2654435761u) >> 20};
        for (std::uint32_t f : fields)
            for (int k = 0; k < 4; ++k) records.push_back(static_cast<std::uint8_t>(f >> (8 * k)));
    }
    cases.push_back({"binary records", records, true});

    Bytes runs;  // runs that need several matches, each followed by a byte that ends them
    for (std::size_t length : {257u, 258u, 300u, 511u, 512u, 513u, 1000u, 4097u, 9000u, 259u})
        for (std::uint8_t value : {std::uint8_t{0}, std::uint8_t{0xFF}, std::uint8_t{'-'}}) {
            runs.insert(runs.end(), length, value);
            runs.push_back(static_cast<std::uint8_t>(length));
        }
    cases.push_back({"runs longer than 256", runs, true});
    return cases;
}

TEST(RoundTrip, ExpandingAPackedMemberGivesTheInputBack) {
    for (const Case& c : inputs()) {
        ScratchDir dir;
        test_support::write_file("song.txt", c.input);
        ASSERT_EQ(archive::compress_file_to_archive("out.lzh", "song.txt"), 0) << c.what;
        Member m = parse_member(read_file("out.lzh"));
        EXPECT_EQ(m.crc, crc16_of(c.input)) << c.what;
        if (c.must_pack) {
            EXPECT_EQ(m.method, "-lh5-") << c.what;
        }
        std::filesystem::remove("song.txt");
        ASSERT_EQ(archive::expand_archive_file("out.lzh"), 0) << c.what;
        EXPECT_TRUE(read_file("song.txt") == c.input) << c.what << " (" << m.method << ", " << m.packed << " bytes)";
    }
}

TEST(RoundTrip, PackAndUnpackWithTheTool) {
    ScratchDir dir;
    const std::string arc = FRETQUILL_ARC_BIN;
    const Bytes input = song_text(50000, 4);
    test_support::write_file("river.txt", input);
    auto packed = test_support::run_command(arc + " pack river.lzh river.txt");
    ASSERT_EQ(packed.exit_status, 0) << packed.err;
    std::filesystem::remove("river.txt");
    auto unpacked = test_support::run_command(arc + " unpack river.lzh");
    ASSERT_EQ(unpacked.exit_status, 0) << unpacked.err;
    EXPECT_TRUE(read_file("river.txt") == input);
}

}  // namespace
