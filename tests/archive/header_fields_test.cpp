// Header field access: little-endian round trips and the checksum over exactly header_length bytes.
#include <gtest/gtest.h>

#include "archive/header_fields.hpp"

namespace {

using namespace archive;

TEST(HeaderFields, LittleEndianRoundTripsAtEveryWidth) {
    struct Case { unsigned width; std::uint32_t value; std::uint32_t back; };
    const Case cases[] = {{1, 0x1234'5678, 0x78}, {2, 0x1234'5678, 0x5678}, {3, 0x1234'5678, 0x34'5678},
                          {4, 0x1234'5678, 0x1234'5678}, {4, 0xFFFF'FFFF, 0xFFFF'FFFF}};
    for (const Case& c : cases) {
        header_put_le(5, c.width, c.value);
        EXPECT_EQ(header_get_le(5, c.width), c.back) << "width " << c.width;
    }
    header_put_le(5, 4, 0x0403'0201);
    EXPECT_EQ(member_header.header_bytes[5], 1);
    EXPECT_EQ(member_header.header_bytes[8], 4);
}

TEST(HeaderFields, ChecksumCoversOnlyTheHeaderBytes) {
    for (auto& b : member_header.header_bytes) b = 0xFF;
    member_header.header_length = 3;
    member_header.header_bytes[0] = 0x80;
    member_header.header_bytes[1] = 0x80;
    member_header.header_bytes[2] = 0x05;
    EXPECT_EQ(header_byte_sum(), 0x05);  // 0x105 modulo 256; the 0xFF bytes beyond are not counted
    member_header.header_length = 0;
    EXPECT_EQ(header_byte_sum(), 0);
}

}  // namespace
