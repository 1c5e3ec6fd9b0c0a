// Listing lines: the rounded per-mille ratio without overflow, and the columns of one member's line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "archive/member_listing.hpp"
#include "archive/module_state.hpp"

namespace {

using namespace archive;

// The result is compressed * 1000 / uncompressed, rounded: 2/3 gives 666.7 and so 667, 1/2000
// gives exactly 0.5 and so 1, 1/2001 falls just below and gives 0. A zero divisor yields 0. For
// 1000/1 the value 1,000,000 keeps its low 16 bits, 16960.
TEST(RatioPermille, RoundsHalvesUpAndNeverOverflows) {
    struct Case { std::uint32_t compressed, uncompressed; std::uint16_t ratio; };
    const Case cases[] = {
        {512, 1024, 500},   {1000, 2000, 500},  {0, 0, 0},           {0, 100, 0},
        {1, 3, 333},        {2, 3, 667},        {1, 2000, 1},        {1, 2001, 0},
        {100, 100, 1000},   {2000, 1000, 2000}, {429'496'729, 429'496'729, 1000},
        {0xFFFF'FFFF, 0xFFFF'FFFF, 1000},       {0xFFFF'FFFF, 1, 0},  // 0 once the divisor is scaled away
        {1000, 1, static_cast<std::uint16_t>(1'000'000)},             // kept to 16 bits
        {3'000'000'000u, 4'000'000'000u, 750},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ratio_permille(c.compressed, c.uncompressed), c.ratio) << c.compressed << " / " << c.uncompressed;
}

// member_list_line takes no arguments and reads the module's globals, so all of them are set
// before the call. The method must have at least five characters.
std::string list_line_for(const char* name, std::uint32_t unpacked, std::uint32_t packed, std::uint16_t crc,
                          const char* method) {
    std::memcpy(member_header.header_bytes, method, 5);
    member_header.header_bytes[HDR_NAME_LENGTH] = static_cast<std::uint8_t>(std::strlen(name));
    // The header bytes persist from case to case; the copied NUL ends a short name that follows a
    // longer one.
    std::strcpy(reinterpret_cast<char*>(&member_header.header_bytes[HDR_NAME]), name);
    unpacked_size = unpacked;
    packed_size = packed;
    member_crc = crc;
    testing::internal::CaptureStdout();
    member_list_line();
    return testing::internal::GetCapturedStdout();
}

// The name column is 14 wide. A longer name gets a line to itself, and the next line is indented
// so that the numbers stay in their columns. The ratio is the per-mille value with three decimals:
// 500 prints as 0.500.
TEST(MemberListLine, ColumnsOfOneMember) {
    struct Case { const char* name; std::uint32_t unpacked, packed; std::uint16_t crc; const char* method; const char* line; };
    const Case cases[] = {
        {"song.txt", 2000, 1000, 0xBEEF, "-lh5-", "song.txt             2000       1000 0.500 BEEF -lh5-\n"},
        {"fourteen_chars", 5, 5, 0x000A, "-lh0-", "fourteen_chars          5          5 1.000 000A -lh0-\n"},
        {"fifteen_chars__", 0, 0, 0, "-lh0-", "fifteen_chars__\n                        0          0 0.000 0000 -lh0-\n"},
        {"big.txt", 4'000'000'000u, 3'000'000'000u, 0xFFFF, "-lh6-",
         "big.txt        4000000000 3000000000 0.750 FFFF -lh6-\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(list_line_for(c.name, c.unpacked, c.packed, c.crc, c.method), c.line) << c.name;
}

}  // namespace
