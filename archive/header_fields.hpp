// Little-endian fields and the checksum of the member header, shared by the reading and writing sides.
#pragma once

#include <cstdint>

#include "archive/module_state.hpp"

namespace archive {

// The member's name inside header_bytes: NUL-terminated once a header has been read, and where the
// packing side copies the input path before it writes the header.
inline char* member_name() { return reinterpret_cast<char*>(&member_header.header_bytes[HDR_NAME]); }

// The width bytes (1 to 4) of header_bytes starting at index, low byte first.
inline std::uint32_t header_get_le(unsigned index, unsigned width) {
    std::uint32_t value = 0;
    for (unsigned i = width; i-- > 0;) value = (value << 8) | member_header.header_bytes[index + i];
    return value;
}

// Stores the low width bytes (1 to 4) of value into header_bytes from index on, low byte first.
inline void header_put_le(unsigned index, unsigned width, std::uint32_t value) {
    for (unsigned i = 0; i < width; ++i, value >>= 8)
        member_header.header_bytes[index + i] = static_cast<std::uint8_t>(value);
}

// The sum of the header_length header bytes, modulo 256: what header_checksum must hold.
inline std::uint8_t header_byte_sum() {
    unsigned sum = 0;
    for (unsigned i = 0; i < member_header.header_length; ++i) sum += member_header.header_bytes[i];
    return static_cast<std::uint8_t>(sum);
}

}  // namespace archive
