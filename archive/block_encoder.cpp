// Block layout written here: a 16-bit symbol count, the length-code lengths, the literal/length
// lengths sent with that code (zero runs folded into three run symbols), the distance-class lengths,
// then the symbols. A block ends at the first group start at which the buffer is within one group
// (GROUP_RESERVE bytes) of full, so the buffer never overflows and never needs a bounds check.
#include "archive/block_encoder.hpp"

#include <cstdlib>
#include <cstring>

#include "archive/bit_output.hpp"
#include "archive/crc_io.hpp"
#include "archive/fatal.hpp"
#include "archive/huffman_build.hpp"
#include "archive/match_finder.hpp"

namespace archive {
namespace {

inline void cap_best_len() {
    if (static_cast<std::int16_t>(best_len) > lookahead_left) best_len = static_cast<std::uint16_t>(lookahead_left);
}

void frequencies_clear() {
    std::memset(lit_len_freq, 0, LIT_LEN_SYMBOLS * sizeof(lit_len_freq[0]));
    std::memset(distance_freq, 0, DISTANCE_SYMBOLS * sizeof(distance_freq[0]));
}

// Positions 0 to k - 1 carry every nonzero literal/length length.
unsigned lit_len_sent_count() {
    unsigned k = LIT_LEN_SYMBOLS;
    while (k > 0 && lit_len_lengths[k - 1] == 0) --k;
    return k;
}

inline void len_code_put(unsigned s) { bits_put(aux_lengths[s], aux_codes[s]); }

// Walks the literal/length lengths as the length code sends them: each nonzero length, and each
// longest run of zeros, reported once. Shared by the tally and the writer so both make the same cuts.
template <typename Length, typename ZeroRun>
void lit_len_walk(unsigned k, Length on_length, ZeroRun on_zero_run) {
    unsigned i = 0;
    while (i < k) {
        unsigned l = lit_len_lengths[i++];
        if (l != 0) {
            on_length(l);
            continue;
        }
        unsigned run = 1;
        while (i < k && lit_len_lengths[i] == 0) {
            ++i;
            ++run;
        }
        on_zero_run(run);
    }
}

inline void lit_len_put(LocalBitWriter& bits, unsigned c) { bits.put(lit_len_lengths[c], lit_len_codes[c]); }

// A distance value: its class's code, then the bits below its leading one.
inline void distance_put(LocalBitWriter& bits, unsigned d) {
    unsigned p = distance_class(d);
    bits.put(aux_lengths[p], aux_codes[p]);
    if (p > 1) bits.put(p - 1, d & (0xFFFFu >> (17 - p)));
}

}  // namespace

void compress_stream() {
    match_alloc();
    match_init();
    encoder_begin();

    lookahead_left = static_cast<std::int16_t>(
        read_with_crc(dict_text + WINDOW_SIZE, WINDOW_SIZE + MATCH_MAX, src_stream));
    best_len = 0;
    cur_pos = WINDOW_SIZE;
    match_insert();
    cap_best_len();

    while (lookahead_left > 0 && cannot_shrink == 0) {
        std::uint16_t prev_len = best_len;
        std::uint16_t prev_pos = best_pos;
        match_advance();
        cap_best_len();
        if (static_cast<std::int16_t>(best_len) > static_cast<std::int16_t>(prev_len) || prev_len < MATCH_MIN) {
            block_append(dict_text[cur_pos - 1], 0);
        } else {
            block_append(prev_len + 253u, (cur_pos - prev_pos - 2u) & WINDOW_MASK);
            match_advance_by(prev_len - 1u);
            cap_best_len();
        }
    }
    encoder_finish();
}

void encoder_begin() {
    if (block_buf_size == 0) {
        block_buf_size = BLOCK_BUF_START;
        while (!(block_buf = static_cast<std::uint8_t*>(std::calloc(block_buf_size, 1)))) {
            block_buf_size = static_cast<std::uint16_t>(block_buf_size / 10 * 9);
            if (block_buf_size < BLOCK_BUF_MIN) fatal_exit("Out of memory.");
        }
    }
    block_buf[0] = 0;
    frequencies_clear();
    flag_mask = 0;
    block_fill = 0;
    bits_out_init();
}

void encoder_finish() {
    if (cannot_shrink != 0) return;
    block_flush();
    bits_put(7, 0);  // pads a partly filled last byte with zero bits
}

void block_append(unsigned c, unsigned d) {
    std::uint8_t* buf = block_buf;
    flag_mask >>= 1;
    if (flag_mask == 0) {
        flag_mask = 0x80;
        if (block_fill >= block_buf_size - GROUP_RESERVE) {
            block_flush();
            if (cannot_shrink != 0) return;
            block_fill = 0;
        }
        flag_index = block_fill;
        buf[block_fill++] = 0;
    }
    buf[block_fill++] = static_cast<std::uint8_t>(c);
    ++lit_len_freq[c];
    if (c >= 256) {
        buf[flag_index] = static_cast<std::uint8_t>(buf[flag_index] | flag_mask);
        buf[block_fill++] = static_cast<std::uint8_t>(d >> 8);
        buf[block_fill++] = static_cast<std::uint8_t>(d);
        ++distance_freq[distance_class(d)];
    }
}

void block_flush() {
    std::uint16_t root = huff_build(LIT_LEN_SYMBOLS, lit_len_freq, lit_len_lengths, lit_len_codes);
    const unsigned count = lit_len_freq[root];
    bits_put(16, count);
    if (root >= LIT_LEN_SYMBOLS) {
        len_code_tally();
        std::uint16_t len_root = huff_build(LEN_CODE_SYMBOLS, len_code_freq, aux_lengths, aux_codes);
        if (len_root >= LEN_CODE_SYMBOLS) {
            aux_lengths_put(LEN_CODE_SYMBOLS, 5, 3);
        } else {
            bits_put(5, 0);
            bits_put(5, len_root);
        }
        lit_len_lengths_put();
    } else {
        // One literal/length symbol or none: both lists in their single-code form. The length code
        // is given as symbol 0, which is never used.
        bits_put(5, 0);
        bits_put(5, 0);
        bits_put(9, 0);
        bits_put(9, root);
    }

    std::uint16_t dist_root = huff_build(DISTANCE_SYMBOLS, distance_freq, aux_lengths, aux_codes);
    if (dist_root >= DISTANCE_SYMBOLS) {
        aux_lengths_put(DISTANCE_SYMBOLS, 4, NO_ZERO_RUN);
    } else {
        bits_put(4, 0);
        bits_put(4, dist_root);
    }

    const std::uint8_t* buf = block_buf;
    LocalBitWriter bits;
    unsigned at = 0;
    unsigned flags = 0;
    for (unsigned i = 0; i < count; ++i) {
        if ((i & 7) == 0) flags = buf[at++];
        if (flags & (0x80u >> (i & 7))) {
            lit_len_put(bits, buf[at] + 256u);
            distance_put(bits, (static_cast<unsigned>(buf[at + 1]) << 8) | buf[at + 2]);
            at += 3;
        } else {
            lit_len_put(bits, buf[at++]);
        }
        if (bits.refused()) {
            bits.store();
            return;
        }
    }
    bits.store();
    frequencies_clear();
}

void len_code_tally() {
    std::memset(len_code_freq, 0, LEN_CODE_SYMBOLS * sizeof(len_code_freq[0]));
    lit_len_walk(
        lit_len_sent_count(), [](unsigned l) { ++len_code_freq[l + 2]; },
        [](unsigned run) {
            if (run <= 2) {
                len_code_freq[0] = static_cast<std::uint16_t>(len_code_freq[0] + run);
            } else if (run <= 18) {
                ++len_code_freq[1];
            } else if (run == 19) {
                ++len_code_freq[0];
                ++len_code_freq[1];
            } else {
                ++len_code_freq[2];
            }
        });
}

void lit_len_lengths_put() {
    const unsigned k = lit_len_sent_count();
    bits_put(9, k);
    lit_len_walk(
        k, [](unsigned l) { len_code_put(l + 2); },
        [](unsigned run) {
            if (run <= 2) {
                for (unsigned i = 0; i < run; ++i) len_code_put(0);
            } else if (run <= 18) {
                len_code_put(1);
                bits_put(4, run - 3);
            } else if (run == 19) {
                len_code_put(0);  // one single zero, then a run of 18
                len_code_put(1);
                bits_put(4, 15);
            } else {
                len_code_put(2);
                bits_put(9, run - 20);
            }
        });
}

void aux_lengths_put(unsigned n, unsigned width, unsigned run_position) {
    while (n > 0 && aux_lengths[n - 1] == 0) --n;
    bits_put(width, n);
    unsigned i = 0;
    while (i < n) {
        unsigned l = aux_lengths[i++];
        if (l <= 6)
            bits_put(3, l);
        else
            bits_put(l - 3, (1u << (l - 3)) - 2);  // l - 4 one bits, then a zero
        if (i == run_position) {
            while (i < 6 && aux_lengths[i] == 0) ++i;
            bits_put(2, i - 3);
        }
    }
}

}  // namespace archive
