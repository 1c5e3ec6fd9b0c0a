// The CRC register and the checked reads and writes that feed it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "archive/crc_io.hpp"
#include "tests/support/test_support.hpp"

namespace {

using namespace archive;

std::uint16_t crc_of(const char* text, std::size_t n) {
    crc16_table_init();
    running_crc = 0;
    crc16_update_block(reinterpret_cast<const std::uint8_t*>(text), n);
    return running_crc;
}

TEST(Crc16, KnownValues) {
    EXPECT_EQ(crc_of("", 0), 0);
    EXPECT_EQ(crc_of("123456789", 9), 0xBB3D);
    EXPECT_EQ(crc_of("\x01", 1), 0xC0C1);
    EXPECT_EQ(crc16_table[1], 0xC0C1);
    EXPECT_EQ(crc16_table[2], 0xC181);
    EXPECT_EQ(crc16_table[255], 0x4040);
}

// The register folded one bit at a time, straight from the polynomial: nothing shared with the tables.
std::uint16_t bitwise_crc(std::uint16_t crc, const std::uint8_t* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

// The bulk routine folds several bytes per step, by tables or by carry-less multiplication from 64
// bytes on: every length, start alignment and starting register must give what the bitwise fold
// gives, also when a block is fed in pieces.
TEST(Crc16, BulkFoldAgreesWithTheBitwiseFold) {
    std::uint8_t data[300];
    std::uint32_t seed = 99;
    for (auto& b : data) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    crc16_table_init();
    for (std::size_t start = 0; start < 8; ++start) {
        for (std::size_t n = 0; n + start <= sizeof data; ++n) {
            for (std::uint16_t initial : {std::uint16_t{0}, std::uint16_t{0xBEEF}}) {
                running_crc = initial;
                crc16_update_block(data + start, n);
                ASSERT_EQ(running_crc, bitwise_crc(initial, data + start, n)) << start << " " << n;
            }
        }
    }
    running_crc = 0;
    for (std::size_t at = 0, piece = 1; at < sizeof data; at += piece, piece = piece % 13 + 1)
        crc16_update_block(data + at, std::min(piece, sizeof data - at));
    EXPECT_EQ(running_crc, bitwise_crc(0, data, sizeof data));
}

TEST(CheckedIo, ReadCountsAndFoldsOnlyWhatArrived) {
    test_support::ScratchDir dir;
    test_support::write_file("nine", std::string("123456789"));
    crc16_table_init();
    std::FILE* f = std::fopen("nine", "rb");
    ASSERT_NE(f, nullptr);
    std::uint8_t buf[300];
    running_crc = 0;
    unpacked_size = 7;
    EXPECT_EQ(read_with_crc(buf, sizeof buf, f), 9u);
    EXPECT_EQ(unpacked_size, 16u);
    EXPECT_EQ(running_crc, 0xBB3D);
    EXPECT_EQ(read_with_crc(buf, sizeof buf, f), 0u);  // at the end: nothing changes
    EXPECT_EQ(unpacked_size, 16u);
    EXPECT_EQ(running_crc, 0xBB3D);
    std::fclose(f);
}

TEST(CheckedIo, WriteOfNothingChangesNothing) {
    test_support::ScratchDir dir;
    std::FILE* f = std::fopen("out", "wb");
    ASSERT_NE(f, nullptr);
    running_crc = 0x1234;
    write_with_crc(nullptr, 0, f);
    EXPECT_EQ(running_crc, 0x1234);
    std::fclose(f);
    EXPECT_TRUE(test_support::read_file("out").empty());
}

TEST(CheckedIoDeathTest, ShortWriteEndsWithUnableToWrite) {
    crc16_table_init();
    EXPECT_EXIT(
        {
            std::FILE* full = std::fopen("/dev/full", "wb");
            std::setvbuf(full, nullptr, _IONBF, 0);
            const std::uint8_t byte = 'x';
            write_with_crc(&byte, 1, full);
        },
        testing::ExitedWithCode(1), "^\nUnable to write\n$");
}

}  // namespace
