// The lookup-table builder: the entries and tree nodes of good length lists, and the refusal of lists
// that are not a complete prefix code.
#include <gtest/gtest.h>

#include <vector>

#include "archive/decode_tables.hpp"
#include "archive/module_state.hpp"

namespace {

using namespace archive;

// Entries [from, to] of the table all hold value.
void expect_run(const std::vector<std::uint16_t>& table, unsigned from, unsigned to, unsigned value) {
    // A fatal assertion returns only from this helper, so one wrong run reports a single entry and
    // the calling test goes on to its next check.
    for (unsigned e = from; e <= to; ++e) ASSERT_EQ(table[e], value) << "entry " << e;
}

// The fill value marks entries the builder never wrote. Tree nodes go to the module-wide
// child_zero and child_one, not into the returned vector, so they must be read before another
// build.
std::vector<std::uint16_t> build(const std::vector<std::uint8_t>& lengths, unsigned table_bits,
                                 std::uint16_t fill = 0x7777) {
    std::vector<std::uint16_t> table(1u << table_bits, fill);
    build_decode_table(static_cast<unsigned>(lengths.size()), lengths.data(), table_bits, table.data());
    return table;
}

TEST(DecodeTable, ShortCodesFillTheTableInCanonicalOrder) {
    // Symbol 1 gets code 0, symbol 0 gets 10, symbols 2 and 3 get 110 and 111. A code of length n
    // covers 2^(8-n) entries: 128, 64, 32 and 32.
    const auto table = build({2, 1, 3, 3}, 8);
    expect_run(table, 0, 127, 1);
    expect_run(table, 128, 191, 0);
    expect_run(table, 192, 223, 2);
    expect_run(table, 224, 255, 3);
}

TEST(DecodeTable, LongCodesHangBelowOneEntry) {
    std::vector<std::uint8_t> lengths;
    for (std::uint8_t len = 1; len <= 13; ++len) lengths.push_back(len);
    lengths.push_back(13);
    // Symbols 12 and 13 share twelve leading ones, so entry 4095 cannot name either. Nodes are
    // numbered from the symbol count, here 14, so a smaller value is a symbol.
    const auto table = build(lengths, 12);
    expect_run(table, 0, 2047, 0);
    EXPECT_EQ(table[4094], 11);
    EXPECT_EQ(table[4095], 14);  // the first node
    EXPECT_EQ(child_zero[14], 12);
    EXPECT_EQ(child_one[14], 13);
}

TEST(DecodeTable, SixteenBitCodesWalkFourNodesBelowTwelveBits) {
    // Lengths 1..15 and two of 16: the two longest codes share 15 leading one bits.
    std::vector<std::uint8_t> lengths;
    for (std::uint8_t len = 1; len <= 15; ++len) lengths.push_back(len);
    lengths.push_back(16);
    lengths.push_back(16);
    const auto table = build(lengths, 12);
    unsigned node = table[4095];
    ASSERT_GE(node, 17u);
    for (unsigned step = 0; step < 3; ++step) {  // code bits 13, 14, 15 are all ones
        node = child_one[node];
        ASSERT_GE(node, 17u) << "step " << step;
    }
    // Bit 16, the last one, chooses between the two longest codes.
    EXPECT_EQ(child_zero[node], 15);
    EXPECT_EQ(child_one[node], 16);
    EXPECT_EQ(child_zero[table[4095]], 12);  // 1111 1111 1111 0: length 13
}

TEST(DecodeTable, NineBitLiteralCodeNeedsNoNodes) {
    std::vector<std::uint8_t> lengths(510, 9);
    // Two codes of 8 bits and 508 of 9 fill the code space exactly: 2/256 + 508/512 = 1. They take
    // 16 and 8 entries each, ending at 4095.
    lengths[0] = lengths[1] = 8;
    const auto table = build(lengths, 12);
    expect_run(table, 0, 15, 0);
    expect_run(table, 16, 31, 1);
    for (unsigned s = 2; s < 510; ++s) expect_run(table, 32 + 8 * (s - 2), 32 + 8 * (s - 2) + 7, s);
}

TEST(DecodeTable, AllZeroLengthsLeaveTheTableAsItWas) {
    const auto table = build(std::vector<std::uint8_t>(19, 0), 8, 0x1234);
    expect_run(table, 0, 255, 0x1234);
}

TEST(DecodeTableDeathTest, IncompleteOrOverfullListsAreBadTables) {
    struct Case { const char* what; std::vector<std::uint8_t> lengths; };
    // The first three lists sum to 1/2, 3/2 and 2 instead of 1, the fourth to 7/8. Lengths above
    // 16 are refused even beside a complete code.
    const Case cases[] = {
        {"one symbol of length 1", {1, 0, 0, 0}},
        {"three of length 1", {1, 1, 1}},
        {"four of length 1", {1, 1, 1, 1}},
        {"one short of complete", {1, 2, 3, 0}},
        {"a length of 17", {1, 2, 3, 17}},
        {"a length of 20 beside a complete code", {1, 1, 20}},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(build(c.lengths, 8), testing::ExitedWithCode(1), "^\nBad table\n$") << c.what;
}

}  // namespace
