// The bit input: what the window shows, how many bytes have been fetched from the archive after a given
// number of bits, and the zero bits past the packed data.
#include <gtest/gtest.h>

#include "archive/bit_input.hpp"
#include "tests/support/test_support.hpp"

namespace {

using namespace archive;
using test_support::Bytes;

// Puts the bytes (and a few more that belong to the next member) in a file and makes it the archive
// stream, with packed_size limiting the member to the first packed bytes.
class BitInput : public testing::Test {
protected:
    void open(const Bytes& bytes, std::uint32_t packed) {
        Bytes with_next = bytes;
        with_next.insert(with_next.end(), {0xEE, 0xEE, 0xEE});
        test_support::write_file("packed", with_next);
        arc_stream = std::fopen("packed", "rb");
        ASSERT_NE(arc_stream, nullptr);
        packed_size = packed;
    }
    long fetched() const { return std::ftell(arc_stream); }
    void TearDown() override {
        if (arc_stream) std::fclose(arc_stream);
        arc_stream = nullptr;
    }
    test_support::ScratchDir dir;
};

TEST_F(BitInput, TakesBitsMostSignificantFirstAndThenZeros) {
    open({0xA5, 0x0F, 0x80}, 3);
    bits_start();
    EXPECT_EQ(bit_window, 0xA50F);
    EXPECT_EQ(fetched(), 2);
    EXPECT_EQ(bits_take(3), 5);
    EXPECT_EQ(fetched(), 3);
    EXPECT_EQ(bit_window, 0x287C);
    EXPECT_EQ(bits_take(16), 0x287C);
    EXPECT_EQ(bit_window, 0);
    EXPECT_EQ(packed_size, 0u);
    for (unsigned n : {1u, 7u, 16u, 0u, 9u}) EXPECT_EQ(bits_take(n), 0) << n;
    EXPECT_EQ(fetched(), 3);  // the next member's bytes are never touched
}

TEST_F(BitInput, StartFetchesAtMostThePackedBytes) {
    struct Case { std::uint32_t packed; std::uint16_t window; long fetched; };
    const Case cases[] = {{0, 0x0000, 0}, {1, 0xC300, 1}, {2, 0xC35A, 2}, {3, 0xC35A, 2}};
    for (const Case& c : cases) {
        open({0xC3, 0x5A, 0x77}, c.packed);
        bits_start();
        EXPECT_EQ(bit_window, c.window) << "packed " << c.packed;
        EXPECT_EQ(fetched(), c.fetched) << "packed " << c.packed;
        EXPECT_EQ(packed_size, c.packed - static_cast<std::uint32_t>(c.fetched));
        std::fclose(arc_stream);
        arc_stream = nullptr;
    }
}

TEST_F(BitInput, AdvanceByZeroChangesNothing) {
    open({0x12, 0x34, 0x56}, 3);
    bits_start();
    bits_advance(0);
    EXPECT_EQ(bit_window, 0x1234);
    EXPECT_EQ(fetched(), 2);
    EXPECT_EQ(bits_take(0), 0);
    EXPECT_EQ(fetched(), 2);
}

// After c bits, exactly ceil((c + 16) / 8) bytes have been fetched, however the c bits were taken.
TEST_F(BitInput, FetchesExactlyEnoughForSixteenBitsAhead) {
    const Bytes data = {0x81, 0x42, 0x24, 0x18, 0xFF, 0x00, 0x5A, 0xA5, 0x3C, 0xC3, 0x99, 0x66};
    struct Case { std::vector<unsigned> steps; };
    const Case cases[] = {{{13}}, {{1, 12}}, {{5, 5, 3}}, {{16, 1}}, {{17}}, {{8, 8, 8}}, {{16, 16, 16, 16}},
                          {{3, 17, 9, 0, 2}}};
    for (const Case& c : cases) {
        open(data, static_cast<std::uint32_t>(data.size()));
        bits_start();
        unsigned consumed = 0;
        for (unsigned n : c.steps) {
            bits_advance(n);
            consumed += n;
            // The window shows bits consumed .. consumed + 15 of the string.
            std::uint32_t expect = 0;
            for (unsigned b = consumed; b < consumed + 16; ++b) {
                const unsigned byte = b / 8;
                const unsigned bit = byte < data.size() ? (data[byte] >> (7 - b % 8)) & 1 : 0;
                expect = expect << 1 | bit;
            }
            EXPECT_EQ(bit_window, expect) << "after " << consumed << " bits";
            EXPECT_EQ(fetched(), std::min<long>((consumed + 16 + 7) / 8, static_cast<long>(data.size())))
                << "after " << consumed << " bits";
            EXPECT_LE(spare_bits, 7);
        }
        std::fclose(arc_stream);
        arc_stream = nullptr;
    }
}

TEST_F(BitInput, BytesMissingFromTheFileReadAsOnes) {
    open({0x00}, 3);  // the file holds only 1 + 3 bytes: 00 EE EE EE, but five are said to be there
    packed_size = 6;
    bits_start();
    EXPECT_EQ(bit_window, 0x00EE);
    bits_advance(16);  // EE EE
    EXPECT_EQ(bit_window, 0xEEEE);
    bits_advance(16);  // the end of the file: 255, counted down all the same
    EXPECT_EQ(bit_window, 0xFFFF);
    EXPECT_EQ(packed_size, 0u);
    bits_advance(16);
    EXPECT_EQ(bit_window, 0x0000);
}

}  // namespace
