// The CRC is table driven. The byte table is computed on each archive operation rather than stored;
// seven more tables, derived from it, let the bulk routine fold eight bytes per step with eight
// independent lookups instead of eight dependent ones, which is what keeps the CRC off the critical
// path of expansion. The 4 KiB of extra tables are the price.
#include "archive/crc_io.hpp"

#include "archive/fatal.hpp"

namespace archive {

void crc16_table_init() {
    for (unsigned i = 0; i < 256; ++i) {
        unsigned r = i;
        for (int bit = 0; bit < 8; ++bit) r = (r & 1) ? (r >> 1) ^ 0xA001u : r >> 1;
        crc16_table[i] = static_cast<std::uint16_t>(r);
    }
    // Slice k: the register after byte i and then k zero bytes.
    const std::uint16_t* shorter = crc16_table;
    for (auto& slice : crc16_slice_table) {
        for (unsigned i = 0; i < 256; ++i)
            slice[i] = static_cast<std::uint16_t>((shorter[i] >> 8) ^ crc16_table[shorter[i] & 0xFF]);
        shorter = slice;
    }
}

void crc16_update_block(const std::uint8_t* bytes, std::size_t n) {
    std::uint32_t crc = running_crc;  // a local register lets the compiler keep it out of memory
    const auto& t = crc16_slice_table;
    for (; n >= 8; n -= 8, bytes += 8) {
        // The register meets the first two bytes; the other six only shift through.
        const std::uint32_t head = crc ^ (bytes[0] | std::uint32_t{bytes[1]} << 8);
        crc = t[6][head & 0xFF] ^ t[5][head >> 8] ^ t[4][bytes[2]] ^ t[3][bytes[3]] ^ t[2][bytes[4]] ^
              t[1][bytes[5]] ^ t[0][bytes[6]] ^ crc16_table[bytes[7]];
    }
    for (; n != 0; --n) crc = crc16_table[(crc ^ *bytes++) & 0xFF] ^ (crc >> 8);
    running_crc = static_cast<std::uint16_t>(crc);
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
