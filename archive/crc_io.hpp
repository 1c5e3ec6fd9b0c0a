// CRC-16/ARC and the checked stream routines through which every member byte passes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "archive/module_state.hpp"

namespace archive {

// Fills crc16_table for the reflected polynomial 0xA001.
void crc16_table_init();

inline void crc16_update(std::uint8_t byte) {
    running_crc = static_cast<std::uint16_t>(crc16_table[(running_crc ^ byte) & 0xFF] ^ (running_crc >> 8));
}

// Folds n bytes into running_crc.
void crc16_update_block(const std::uint8_t* bytes, std::size_t n);

// Reads up to n bytes; adds the count read to unpacked_size and folds the bytes into running_crc.
// A short count is not an error here.
std::size_t read_with_crc(std::uint8_t* dest, std::size_t n, std::FILE* stream);

// Writes n bytes and folds them into running_crc; a short write ends the program ("Unable to write").
void write_with_crc(const std::uint8_t* src, std::size_t n, std::FILE* stream);

}  // namespace archive
