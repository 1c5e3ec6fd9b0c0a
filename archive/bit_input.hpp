// Bit input for packed member data: a 16-bit look-ahead window over the member's packed bytes, most
// significant bit first, never past packed_size (beyond it the bits read as zeros).
//
// The fetching rule is exact, because the next member header is read from wherever fetching stopped:
// after c bits have been consumed since bits_start, exactly ceil((c + 16) / 8) bytes have been
// fetched (or all of them, if there are fewer). BitReader carries the same state in a form that suits
// a hot loop; the decoder loads it into locals, runs, and stores it back, while the module-level
// functions below do one operation each on the module state.
//
// Speed: the decoder's reader takes the packed bytes from a block read ahead from the stream (4 KiB
// at a time, never past packed_size), and bits_give_back seeks the stream back over what was read and
// not fetched at the member's end, so the stream then stands exactly where fetching byte by byte
// would have left it. A stream that cannot seek (a pipe) is read one byte at a time instead.
#pragma once

#include <cstdint>
#include <cstdio>

#include "archive/module_state.hpp"

namespace archive {

struct BitReader {
    // The low `avail` bits of acc are the unconsumed bits held: bit_window's 16 and the spare bits
    // after them. Higher bits of acc are stale and masked off. avail is 16 to 23 between operations.
    std::uint32_t acc;
    int avail;
    std::uint32_t bytes_left;  // packed bytes not yet fetched
    std::FILE* stream;
    // Bytes read from the stream ahead of fetching. Only a reader that sets may_read_ahead reads a new
    // block, and only when the member's stream can seek back (bits_give_back).
    const std::uint8_t* ahead;
    const std::uint8_t* ahead_end;
    bool may_read_ahead;

    void load() {
        avail = 16 + spare_bits;
        acc = (std::uint32_t{bit_window} << spare_bits) | (spare_byte & ((1u << spare_bits) - 1));
        bytes_left = packed_size;
        stream = arc_stream;
        ahead = packed_ahead + packed_ahead_next;
        ahead_end = packed_ahead + packed_ahead_end;
        may_read_ahead = false;
    }

    void store() const {
        spare_bits = static_cast<std::uint8_t>(avail - 16);
        bit_window = static_cast<std::uint16_t>(acc >> spare_bits);
        spare_byte = static_cast<std::uint8_t>(acc);  // the last byte fetched sits at the bottom
        packed_size = bytes_left;
        packed_ahead_next = static_cast<std::uint16_t>(ahead - packed_ahead);
        packed_ahead_end = static_cast<std::uint16_t>(ahead_end - packed_ahead);
    }

    // The next 16 bits; bit 15 is the next one.
    std::uint32_t peek16() const { return (acc >> (avail - 16)) & 0xFFFF; }

    // A byte of the member, 0 once its packed data is used up, 255 past a premature end of file.
    std::uint32_t fetch() {
        if (bytes_left == 0) return 0;
        --bytes_left;
        if (ahead != ahead_end) [[likely]] return *ahead++;
        return fetch_from_stream();
    }

    // Reads the next block of the member's packed bytes ahead when allowed, else one byte.
    [[gnu::noinline]] std::uint32_t fetch_from_stream() {
        if (may_read_ahead) {
            const std::size_t want = bytes_left + 1u < PACKED_AHEAD_BYTES ? bytes_left + 1u : PACKED_AHEAD_BYTES;
            const std::size_t got = std::fread(packed_ahead, 1, want, stream);
            ahead = packed_ahead;
            ahead_end = packed_ahead + got;
            if (got != 0) return *ahead++;
        }
        int c = getc_unlocked(stream);
        return c == EOF ? 0xFF : static_cast<std::uint32_t>(c);
    }

    // Drops n bits (0 to 17) and fetches as many bytes as it takes to hold 16 again.
    void advance(unsigned n) {
        avail -= static_cast<int>(n);
        if (ahead_end - ahead >= 3 && bytes_left >= 3) [[likely]] {
            // The 0 to 3 bytes needed come from the block read ahead without a branch on how many.
            const unsigned k = static_cast<unsigned>(23 - avail) >> 3;
            const std::uint32_t next3 = std::uint32_t{ahead[0]} << 16 | std::uint32_t{ahead[1]} << 8 | ahead[2];
            acc = (acc << (8 * k)) | (next3 >> (24 - 8 * k));
            ahead += k;
            bytes_left -= k;
            avail += static_cast<int>(8 * k);
            return;
        }
        while (avail < 16) {
            acc = (acc << 8) | fetch();
            avail += 8;
        }
    }

    // The next n bits (0 to 16) as a number, consumed.
    std::uint32_t take(unsigned n) {
        std::uint32_t value = peek16() >> (16 - n);
        advance(n);
        return value;
    }
};

// Clears the window and fetches the first two packed bytes (fewer if packed_size is below 2).
void bits_start();

// Seeks the stream back over the bytes read ahead and not fetched, so that it stands where fetching
// one byte at a time would have left it; once at the end of each member.
void bits_give_back();

// Drops the top n bits (0 to 17) of bit_window and shifts in the next n bits of the bit string.
void bits_advance(unsigned n);

// The top n bits (0 to 16) of bit_window as a number, then bits_advance(n).
std::uint16_t bits_take(unsigned n);

}  // namespace archive
