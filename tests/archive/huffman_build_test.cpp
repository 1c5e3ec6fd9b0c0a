// Code construction: lengths, canonical codes and the depth limit, on frequency tables whose every
// tie-break is visible in the result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/huffman_build.hpp"

namespace {

using namespace archive;

struct Built {
    std::uint16_t root;
    std::uint16_t total;
    std::vector<unsigned> lengths;
    std::vector<std::string> codes;  // as bit strings, first bit first; empty for length 0
    std::vector<std::uint16_t> code_values;
    std::string notes;               // what the depth limit wrote to standard error
};

Built build(const std::vector<std::uint16_t>& frequencies) {
    const unsigned n = static_cast<unsigned>(frequencies.size());
    std::vector<std::uint16_t> freq(2 * n - 1, 0xEEEE);
    std::copy(frequencies.begin(), frequencies.end(), freq.begin());
    std::vector<std::uint8_t> lengths(n, 0xEE);
    std::vector<std::uint16_t> codes(n, 0xEEEE);
    testing::internal::CaptureStderr();
    Built b;
    b.root = huff_build(n, freq.data(), lengths.data(), codes.data());
    b.notes = testing::internal::GetCapturedStderr();
    b.total = freq[b.root];
    b.code_values = codes;
    for (unsigned i = 0; i < n; ++i) {
        b.lengths.push_back(lengths[i]);
        std::string bits;
        for (unsigned k = lengths[i]; k-- > 0;) bits += (codes[i] >> k) & 1 ? '1' : '0';
        b.codes.push_back(bits);
    }
    return b;
}

std::vector<std::uint16_t> fibonacci(unsigned count) {
    std::vector<std::uint16_t> f{1, 1};
    while (f.size() < count) f.push_back(static_cast<std::uint16_t>(f[f.size() - 1] + f[f.size() - 2]));
    return f;
}

TEST(HuffmanBuild, DegenerateAlphabetsGiveNoCodes) {
    Built none = build({0, 0, 0});
    EXPECT_EQ(none.root, 0);
    EXPECT_EQ(none.total, 0);
    EXPECT_EQ(none.lengths, (std::vector<unsigned>{0, 0, 0}));
    EXPECT_EQ(none.code_values[0], 0);

    Built one = build({0, 7, 0});
    EXPECT_EQ(one.root, 1);
    EXPECT_EQ(one.code_values[1], 0);
    EXPECT_EQ(one.total, 7);
    EXPECT_EQ(one.lengths, (std::vector<unsigned>{0, 0, 0}));
}

TEST(HuffmanBuild, LengthsAndCanonicalCodes) {
    struct Case {
        std::vector<std::uint16_t> freq;
        std::vector<unsigned> lengths;
        std::vector<std::string> codes;
    };
    const Case cases[] = {
        {{2, 1, 1}, {1, 2, 2}, {"0", "10", "11"}},
        {{1, 1, 1, 1, 4}, {3, 3, 3, 3, 1}, {"100", "101", "110", "111", "0"}},
        {{5, 5, 5, 5}, {2, 2, 2, 2}, {"00", "01", "10", "11"}},
        // Equal frequencies: symbols 0 and 2 leave the heap first (the left entry wins a tie, and
        // the last entry moves to the top) and get the longer codes.
        {{3, 3, 3}, {2, 1, 2}, {"10", "0", "11"}},
        {{0, 4, 0, 1, 1}, {0, 1, 0, 2, 2}, {"", "0", "", "10", "11"}},
    };
    for (const Case& c : cases) {
        Built b = build(c.freq);
        EXPECT_EQ(b.lengths, c.lengths);
        EXPECT_EQ(b.codes, c.codes);
        EXPECT_GE(b.root, c.freq.size());
        EXPECT_TRUE(b.notes.empty());
    }
    Built small = build({2, 1, 1});
    EXPECT_EQ(small.root, 4);
    EXPECT_EQ(small.total, 4);
}

TEST(HuffmanBuild, DepthLimitOfSixteenBits) {
    Built b18 = build(fibonacci(18));  // a tree 17 deep
    EXPECT_EQ(b18.notes, "17");
    std::vector<unsigned> want18{16, 16, 16, 16};
    for (unsigned l = 14; l >= 1; --l) want18.push_back(l);
    EXPECT_EQ(b18.lengths, want18);
    EXPECT_EQ(b18.codes[17], "0");
    EXPECT_EQ(b18.codes[0], "1111111111111100");
    EXPECT_EQ(b18.codes[1], "1111111111111101");
    EXPECT_EQ(b18.codes[2], "1111111111111110");
    EXPECT_EQ(b18.codes[3], "1111111111111111");
    EXPECT_EQ(b18.codes[4], "11111111111110");  // each shorter code follows the longer ones shifted
    EXPECT_EQ(b18.codes[16], "10");

    Built b20 = build(fibonacci(20));
    EXPECT_EQ(b20.notes, "171717");
    std::vector<unsigned> want20(6, 16);
    want20.push_back(15);
    for (unsigned l = 13; l >= 1; --l) want20.push_back(l);
    EXPECT_EQ(b20.lengths, want20);
    EXPECT_EQ(b20.codes[19], "0");
    EXPECT_EQ(b20.codes[7], "1111111111110");
    EXPECT_EQ(b20.codes[6], "111111111111100");
    EXPECT_EQ(b20.codes[0], "1111111111111010");
    EXPECT_EQ(b20.codes[5], "1111111111111111");
}

TEST(HuffmanBuild, FullLiteralAlphabetMakesACompletePrefixCode) {
    std::vector<std::uint16_t> freq(LIT_LEN_SYMBOLS);
    for (unsigned i = 0; i < freq.size(); ++i) freq[i] = static_cast<std::uint16_t>((i * 7919) % 97);
    Built b = build(freq);
    unsigned long kraft = 0;
    for (unsigned i = 0; i < freq.size(); ++i) {
        EXPECT_EQ(b.lengths[i] == 0, freq[i] == 0) << i;
        EXPECT_LE(b.lengths[i], CODE_LEN_MAX);
        if (b.lengths[i]) kraft += 1ul << (CODE_LEN_MAX - b.lengths[i]);
    }
    EXPECT_EQ(kraft, 1ul << CODE_LEN_MAX);
    // Canonical: codes of one length are consecutive in symbol order.
    for (unsigned i = 0; i < freq.size(); ++i)
        for (unsigned j = i + 1; j < freq.size(); ++j)
            if (b.lengths[i] && b.lengths[i] == b.lengths[j]) {
                EXPECT_LT(b.codes[i], b.codes[j]);
                break;
            }
}

}  // namespace
