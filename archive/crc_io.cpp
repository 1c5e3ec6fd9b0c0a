// The CRC is table driven, one lookup per byte; the table is computed on each archive operation
// rather than stored, which costs 256 x 8 shifts and keeps the binary free of a magic table.
#include "archive/crc_io.hpp"

#include "archive/fatal.hpp"

namespace archive {

void crc16_table_init() {
    for (unsigned i = 0; i < 256; ++i) {
        unsigned r = i;
        for (int bit = 0; bit < 8; ++bit) r = (r & 1) ? (r >> 1) ^ 0xA001u : r >> 1;
        crc16_table[i] = static_cast<std::uint16_t>(r);
    }
}

void crc16_update_block(const std::uint8_t* bytes, std::size_t n) {
    std::uint16_t crc = running_crc;  // a local register lets the compiler keep it out of memory
    for (std::size_t i = 0; i < n; ++i)
        crc = static_cast<std::uint16_t>(crc16_table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8));
    running_crc = crc;
}

std::size_t read_with_crc(std::uint8_t* dest, std::size_t n, std::FILE* stream) {
    std::size_t got = std::fread(dest, 1, n, stream);
    unpacked_size += static_cast<std::uint32_t>(got);
    crc16_update_block(dest, got);
    return got;
}

void write_with_crc(const std::uint8_t* src, std::size_t n, std::FILE* stream) {
    if (n != 0 && std::fwrite(src, 1, n, stream) < n) fatal_exit("Unable to write");
    crc16_update_block(src, n);
}

}  // namespace archive
