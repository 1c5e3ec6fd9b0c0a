// The CRC is table driven. The byte table is computed on each archive operation rather than stored;
// fifteen more tables, derived from it, let the bulk routine fold sixteen bytes per step with sixteen
// independent lookups instead of sixteen dependent ones, which is what keeps the CRC off the critical
// path of expansion. The 7.5 KiB of extra tables are the price.
#include "archive/crc_io.hpp"

#include <bit>
#include <cstring>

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
    for (; n >= 16; n -= 16, bytes += 16) {
        // The register meets the first two bytes; the other fourteen only shift through. Bytes are
        // taken from two little-endian words, as they lie in memory.
        std::uint64_t lo, hi;
        std::memcpy(&lo, bytes, 8);
        std::memcpy(&hi, bytes + 8, 8);
        if constexpr (std::endian::native == std::endian::big) {
            lo = __builtin_bswap64(lo);
            hi = __builtin_bswap64(hi);
        }
        lo ^= crc;
        crc = t[14][lo & 0xFF] ^ t[13][(lo >> 8) & 0xFF] ^ t[12][(lo >> 16) & 0xFF] ^ t[11][(lo >> 24) & 0xFF] ^
              t[10][(lo >> 32) & 0xFF] ^ t[9][(lo >> 40) & 0xFF] ^ t[8][(lo >> 48) & 0xFF] ^ t[7][lo >> 56] ^
              t[6][hi & 0xFF] ^ t[5][(hi >> 8) & 0xFF] ^ t[4][(hi >> 16) & 0xFF] ^ t[3][(hi >> 24) & 0xFF] ^
              t[2][(hi >> 32) & 0xFF] ^ t[1][(hi >> 40) & 0xFF] ^ t[0][(hi >> 48) & 0xFF] ^ crc16_table[hi >> 56];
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
