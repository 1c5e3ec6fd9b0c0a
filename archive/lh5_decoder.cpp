// The "-lh5-" block decoder.
//
// Output is produced on demand, one chunk of at most 8192 bytes per call, straight into io_buffer,
// which is also the sliding window: there is no second copy of the output, and the whole memory of the
// decoder is the window, two lookup tables, two child arrays and the length lists.
//
// Speed: the symbol loop keeps the bit input in a local BitReader (a register, not module memory) and
// stores it back only around block headers and at the end of the call; the bytes it fetches and the
// moments it fetches them are those of the module-level bit input, so the archive position after a
// member is unchanged. Codes of up to 12 (literal/length) or 8 (distance) bits cost one table access;
// longer ones walk at most 4 or 8 tree nodes. Most matches are short: where the source and the bytes
// being produced do not interleave, they move as two overlapping 4- or 8-byte words (memmove beyond
// 16 bytes); a distance of 1 is a memset; a source 8 or more bytes behind moves 8 bytes at a time;
// only the closest overlaps go byte by byte. Nothing is ever written past the match, since the
// window ahead of it still holds bytes that later matches copy.
//
// Damaged streams: a length list is refused ("Bad table") when its count exceeds its alphabet, a zero
// run passes the last position, a single-code value lies outside its alphabet, or the table builder
// rejects it. Tree walks stop after the longest possible code, so even tables left over from an
// earlier block (an all-zero list keeps them) can neither loop nor yield a value outside the alphabet.
#include "archive/lh5_decoder.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "archive/bit_input.hpp"
#include "archive/decode_tables.hpp"
#include "archive/fatal.hpp"
#include "archive/module_state.hpp"

namespace archive {
namespace {

// Finishes a code longer than the table's bits: the node's children are chosen by the window bits
// from probe downward. A walk that outlasts the bits of a 16-bit code is a damaged table.
[[gnu::noinline]] unsigned walk_tree(unsigned node, std::uint32_t window, std::uint32_t probe,
                                     unsigned n_symbols) {
    while (node >= n_symbols) {
        if (probe == 0 || node >= TREE_NODES) fatal_exit("Bad table");
        node = (window & probe) ? child_one[node] : child_zero[node];
        probe >>= 1;
    }
    return node;
}

inline unsigned decode_lit_len(BitReader& in) {
    const std::uint32_t window = in.peek16();
    unsigned s = lit_len_table[window >> (16 - LIT_LEN_TABLE_BITS)];
    if (s >= LIT_LEN_SYMBOLS) [[unlikely]]
        s = walk_tree(s, window, 1u << (15 - LIT_LEN_TABLE_BITS), LIT_LEN_SYMBOLS);
    in.advance(lit_len_lengths[s]);
    return s;
}

// A symbol of the code in aux_table: the length code while the literal/length lengths are read, the
// distance classes after that.
inline unsigned decode_aux(BitReader& in, unsigned n_symbols) {
    const std::uint32_t window = in.peek16();
    unsigned s = aux_table[window >> (16 - AUX_TABLE_BITS)];
    if (s >= n_symbols) [[unlikely]] s = walk_tree(s, window, 1u << (15 - AUX_TABLE_BITS), n_symbols);
    in.advance(aux_lengths[s]);
    return s;
}

// The distance value d, 0 to 8191: the match copies from d + 1 bytes back.
inline unsigned decode_distance(BitReader& in) {
    const unsigned p = decode_aux(in, DISTANCE_SYMBOLS);
    if (p <= 1) return p;
    return (1u << (p - 1)) + in.take(p - 1);
}

inline std::uint64_t load8(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
inline void store8(std::uint8_t* p, std::uint64_t v) { std::memcpy(p, &v, 8); }
inline std::uint32_t load4(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void store4(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

// n bytes from src to dst, all loaded before anything is stored where short (most matches are), so
// that a source lying ahead of an overlapping destination still gives its old bytes.
inline void copy_disjoint(std::uint8_t* dst, const std::uint8_t* src, unsigned n) {
    if (n >= 8) {
        if (n > 16) {
            std::memmove(dst, src, n);
            return;
        }
        const std::uint64_t head = load8(src), tail = load8(src + n - 8);
        store8(dst, head);
        store8(dst + n - 8, tail);
    } else if (n >= 4) {
        const std::uint32_t head = load4(src), tail = load4(src + n - 4);
        store4(dst, head);
        store4(dst + n - 4, tail);
    } else {
        for (unsigned k = 0; k < n; ++k) dst[k] = src[k];
    }
}

// Copies run bytes from window position from to position to, as a byte-by-byte copy in increasing
// order would: when the source is less than run bytes behind, the copy repeats the bytes it has just
// produced. The destination never wraps (the caller stops at the end of the chunk); the source may.
// Nothing is written past the run, because the window ahead still holds bytes to be copied later.
inline void copy_forward(std::uint8_t* window, unsigned to, unsigned from, unsigned run) {
    while (run != 0) {
        const unsigned part = std::min(run, WINDOW_SIZE - from);
        const unsigned gap = to - from;  // wraps to a large value when the source lies ahead
        std::uint8_t* dst = window + to;
        const std::uint8_t* src = window + from;
        if (gap >= part) {
            // No byte is read after this copy wrote it: everything may be loaded before it is stored.
            copy_disjoint(dst, src, part);
        } else if (gap == 1) {
            std::memset(dst, *src, part);
        } else if (gap >= 8) {
            // Each group of eight was produced before it is read.
            unsigned left = part;
            for (; left >= 8; left -= 8, src += 8, dst += 8) store8(dst, load8(src));
            for (; left != 0; --left) *dst++ = *src++;
        } else {
            for (unsigned left = part; left != 0; --left) *dst++ = *src++;
        }
        to += part;
        from = (from + part) & WINDOW_MASK;
        run -= part;
    }
}

void read_block_header() {
    block_symbols_left = bits_take(16);
    read_aux_lengths(LEN_CODE_SYMBOLS, 5, 3);
    read_lit_len_lengths();
    read_aux_lengths(DISTANCE_SYMBOLS, 4, NO_RUN_POSITION);
}

}  // namespace

void read_aux_lengths(unsigned m, unsigned w, int run_position) {
    const unsigned k = bits_take(w);
    if (k == 0) {  // one symbol, coded in no bits
        const unsigned v = bits_take(w);
        if (v >= m) fatal_exit("Bad table");
        std::fill(aux_lengths, aux_lengths + m, std::uint8_t{0});
        std::fill(std::begin(aux_table), std::end(aux_table), static_cast<std::uint16_t>(v));
        return;
    }
    if (k > m) fatal_exit("Bad table");
    unsigned i = 0;
    while (i < k) {
        unsigned c = bit_window >> 13;
        if (c == 7)  // 7 and up: one more for every 1 bit after the three, up to a 0 bit
            for (std::uint32_t probe = 0x1000; bit_window & probe; probe >>= 1) ++c;
        bits_advance(c < 7 ? 3 : c - 3);  // a length above 16 is refused by the table builder
        aux_lengths[i++] = static_cast<std::uint8_t>(c);
        if (static_cast<int>(i) == run_position)  // at most 3 zeros: i stays below 7
            for (unsigned z = bits_take(2); z != 0; --z) aux_lengths[i++] = 0;
    }
    std::fill(aux_lengths + i, aux_lengths + m, std::uint8_t{0});
    build_decode_table(m, aux_lengths, AUX_TABLE_BITS, aux_table);
}

void read_lit_len_lengths() {
    const unsigned k = bits_take(9);
    if (k == 0) {  // one symbol, coded in no bits
        const unsigned v = bits_take(9);
        if (v >= LIT_LEN_SYMBOLS) fatal_exit("Bad table");
        std::fill(std::begin(lit_len_lengths), std::end(lit_len_lengths), std::uint8_t{0});
        std::fill(std::begin(lit_len_table), std::end(lit_len_table), static_cast<std::uint16_t>(v));
        return;
    }
    if (k > LIT_LEN_SYMBOLS) fatal_exit("Bad table");
    BitReader in;
    in.load();
    unsigned i = 0;
    while (i < k) {
        const unsigned s = decode_aux(in, LEN_CODE_SYMBOLS);
        if (s >= 3) {
            lit_len_lengths[i++] = static_cast<std::uint8_t>(s - 2);
            continue;
        }
        const unsigned run = s == 0 ? 1 : s == 1 ? in.take(4) + 3 : in.take(9) + 20;
        if (run > LIT_LEN_SYMBOLS - i) fatal_exit("Bad table");
        std::fill(lit_len_lengths + i, lit_len_lengths + i + run, std::uint8_t{0});
        i += run;
    }
    in.store();
    std::fill(lit_len_lengths + i, lit_len_lengths + LIT_LEN_SYMBOLS, std::uint8_t{0});
    build_decode_table(LIT_LEN_SYMBOLS, lit_len_lengths, LIT_LEN_TABLE_BITS, lit_len_table);
}

void lh5_block_reset() {
    bits_start();
    block_symbols_left = 0;
}

void lh5_begin() {
    lh5_block_reset();
    match_left = 0;
}

void lh5_expand(unsigned n) {
    std::uint8_t* const window = io_buffer;
    unsigned i = 0;
    if (match_left > 0) {  // the rest of a match that the previous chunk could not hold
        const unsigned run = std::min(static_cast<unsigned>(match_left), n);
        copy_forward(window, 0, match_from, run);
        match_left = static_cast<std::int16_t>(match_left - static_cast<int>(run));
        match_from = static_cast<std::uint16_t>((match_from + run) & WINDOW_MASK);
        i = run;
        if (i == n) return;
    }

    BitReader in;
    in.load();
    std::uint32_t symbols_left = block_symbols_left;
    for (;;) {
        if (symbols_left == 0) [[unlikely]] {
            in.store();
            read_block_header();
            in.load();
            symbols_left = block_symbols_left == 0 ? 0x10000 : block_symbols_left;
        }
        --symbols_left;
        const unsigned s = decode_lit_len(in);
        if (s < 256) {
            window[i] = static_cast<std::uint8_t>(s);
            if (++i == n) break;
            continue;
        }
        const unsigned length = s - (256 - MATCH_MIN);
        const unsigned from = (i - decode_distance(in) - 1) & WINDOW_MASK;
        const unsigned run = std::min(length, n - i);
        copy_forward(window, i, from, run);
        i += run;
        if (run < length) {  // the chunk is full: the rest waits for the next call
            match_left = static_cast<std::int16_t>(length - run);
            match_from = static_cast<std::uint16_t>((from + run) & WINDOW_MASK);
            break;
        }
        if (i == n) break;
    }
    block_symbols_left = static_cast<std::uint16_t>(symbols_left);
    in.store();
}

}  // namespace archive
