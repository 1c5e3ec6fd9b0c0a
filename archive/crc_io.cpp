// The CRC-16 of every member byte, and the checked reads and writes that feed it.
//
// The byte table is computed on each archive operation rather than stored. Fifteen more tables,
// derived from it once per run, let the bulk routine fold sixteen bytes per step with independent
// lookups instead of dependent ones (7.5 KiB of tables); where the processor multiplies without
// carries, blocks of 64 bytes and more are folded that way instead, two multiplications per 16
// bytes, and only the last bytes go through the tables. Either way the CRC stays off the critical
// path of expansion.
#include "archive/crc_io.hpp"

#include <bit>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "archive/fatal.hpp"

namespace archive {

void crc16_table_init() {
    for (unsigned i = 0; i < 256; ++i) {
        unsigned r = i;
        for (int bit = 0; bit < 8; ++bit) r = (r & 1) ? (r >> 1) ^ 0xA001u : r >> 1;
        crc16_table[i] = static_cast<std::uint16_t>(r);
    }
    if (crc16_slices_ready) return;  // a small archive should not pay for 3,840 more entries each time
    crc16_slices_ready = true;
    // Slice k: the register after byte i and then k zero bytes.
    const std::uint16_t* shorter = crc16_table;
    for (auto& slice : crc16_slice_table) {
        for (unsigned i = 0; i < 256; ++i)
            slice[i] = static_cast<std::uint16_t>((shorter[i] >> 8) ^ crc16_table[shorter[i] & 0xFF]);
        shorter = slice;
    }
}

namespace {

// Carry-less folding: 16 bytes at a time are multiplied down onto the next 16 (x^128 and x^192 taken
// modulo the polynomial), which keeps the remainder while costing two multiplications per 16 bytes
// instead of sixteen table loads; the 16 bytes left at the end are then folded in through the table.
// Only where the processor has the multiplication; elsewhere the sliced tables do it all.
#if defined(__x86_64__) || defined(__i386__)
constexpr bool CRC16_CAN_FOLD = true;

// x^e modulo x^16 + x^15 + x^2 + 1.
constexpr std::uint32_t x_power_mod(unsigned e) {
    std::uint32_t r = 1;
    for (unsigned i = 0; i < e; ++i) {
        r <<= 1;
        if (r & 0x10000) r ^= 0x18005;
    }
    return r;
}

// A remainder in the byte order of the CRC, where the first bit in memory is the highest power: the
// coefficient of x^d at bit 63 - d.
constexpr std::uint64_t reflected(std::uint32_t k) {
    std::uint64_t v = 0;
    for (unsigned d = 0; d < 16; ++d)
        if (k >> d & 1) v |= std::uint64_t{1} << (63 - d);
    return v;
}

// One power short of x^192 and x^128: the product of two reflected 64-bit halves comes out one bit
// low, which makes up the missing factor x.
constexpr std::uint64_t FOLD_LOW_HALF = reflected(x_power_mod(191));
constexpr std::uint64_t FOLD_HIGH_HALF = reflected(x_power_mod(127));

[[gnu::target("pclmul,sse2")]] std::uint32_t crc16_fold(std::uint32_t crc, const std::uint8_t* bytes, std::size_t blocks) {
    const __m128i k = _mm_set_epi64x(static_cast<long long>(FOLD_HIGH_HALF), static_cast<long long>(FOLD_LOW_HALF));
    __m128i x = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)),
                              _mm_cvtsi32_si128(static_cast<int>(crc)));  // the register meets the first two bytes
    for (std::size_t b = 1; b < blocks; ++b) {
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * b));
        x = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
    }
    std::uint8_t rest[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rest), x);
    std::uint32_t c = 0;
    for (std::uint8_t byte : rest) c = crc16_table[(c ^ byte) & 0xFF] ^ (c >> 8);
    return c;
}

bool crc16_fold_available() {
    static const bool available = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
    return available;
}
#else
constexpr bool CRC16_CAN_FOLD = false;
std::uint32_t crc16_fold(std::uint32_t crc, const std::uint8_t*, std::size_t) { return crc; }
bool crc16_fold_available() { return false; }
#endif

}  // namespace

void crc16_update_block(const std::uint8_t* bytes, std::size_t n) {
    std::uint32_t crc = running_crc;  // a local register lets the compiler keep it out of memory
    if (CRC16_CAN_FOLD && n >= 64 && crc16_fold_available()) {
        const std::size_t blocks = n / 16;
        crc = crc16_fold(crc, bytes, blocks);
        bytes += 16 * blocks;
        n -= 16 * blocks;
    }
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
