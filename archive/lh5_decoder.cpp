// The "-lh5-" block decoder.
//
// Output is produced on demand, one chunk of at most 8192 bytes per call, and handed over in
// io_buffer, which is also the sliding window the format defines: a position of io_buffer holds the
// byte produced there most recently, by this member or an earlier one.
//
// Speed: the symbol loop keeps the bit input in a local BitReader (a register, not module memory) and
// stores it back only around block headers and at the end of the call; it counts its bytes as
// fetched by the module's rule, and lh5_end gives back what it read beyond them, so the archive
// position after a member is unchanged. Codes of up to 12 (literal/length) or 8 (distance) bits cost
// one load of a table whose entries carry the code length beside the symbol; longer ones walk at
// most 4 or 8 tree nodes.
//
// The chunk is decoded in expand_span, behind a copy of the window as it stood: there every match
// source is simply the bytes d + 1 behind, never wrapping, and nothing that a later match reads lies
// ahead of the output. So a copy may move 16 bytes at a time and run up to 15 bytes past its end (the
// following output overwrites them), and the common match costs one or two wide moves and no
// data-dependent branch. Only sources closer than 16 bytes, which overlap their own output, go in
// smaller steps. Two 8 KiB copies per chunk, in and out of io_buffer, are the price.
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
    const unsigned entry = lit_len_packed[window >> (16 - LIT_LEN_TABLE_BITS)];
    unsigned s = entry & ((1u << PACKED_LENGTH_SHIFT) - 1);
    unsigned length = entry >> PACKED_LENGTH_SHIFT;
    if (s >= LIT_LEN_SYMBOLS) [[unlikely]] {
        s = walk_tree(s, window, 1u << (15 - LIT_LEN_TABLE_BITS), LIT_LEN_SYMBOLS);
        length = lit_len_lengths[s];
    }
    in.advance(length);
    return s;
}

// A symbol of the code in aux_table: the length code while the literal/length lengths are read.
inline unsigned decode_aux(BitReader& in, unsigned n_symbols) {
    const std::uint32_t window = in.peek16();
    unsigned s = aux_table[window >> (16 - AUX_TABLE_BITS)];
    if (s >= n_symbols) [[unlikely]] s = walk_tree(s, window, 1u << (15 - AUX_TABLE_BITS), n_symbols);
    in.advance(aux_lengths[s]);
    return s;
}

// The distance value d, 0 to 8191: the match copies from d + 1 bytes back. When the class code and
// its extra bits lie within the 16 bits at hand, both are taken in one step (the bytes fetched are the
// same as for two).
inline unsigned decode_distance(BitReader& in) {
    const std::uint32_t window = in.peek16();
    const unsigned entry = distance_packed[window >> (16 - AUX_TABLE_BITS)];
    unsigned p = entry & ((1u << PACKED_LENGTH_SHIFT) - 1);
    unsigned length = entry >> PACKED_LENGTH_SHIFT;
    if (p >= DISTANCE_SYMBOLS) [[unlikely]] {
        p = walk_tree(p, window, 1u << (15 - AUX_TABLE_BITS), DISTANCE_SYMBOLS);
        length = aux_lengths[p];
    }
    if (p <= 1) {
        in.advance(length);
        return p;
    }
    const unsigned extra = p - 1;
    if (length + extra <= 16) {
        in.advance(length + extra);
        return (1u << extra) + ((window >> (16 - length - extra)) & ((1u << extra) - 1));
    }
    in.advance(length);
    return (1u << extra) + in.take(extra);
}

// Packs each table entry that is a symbol with its code length.
void packed_table_build(const std::uint16_t* table, unsigned entries, const std::uint8_t* lengths,
                        unsigned n_symbols, std::uint16_t* packed) {
    for (unsigned e = 0; e < entries; ++e) {
        const unsigned s = table[e];
        packed[e] = static_cast<std::uint16_t>(s < n_symbols ? s | lengths[s] << PACKED_LENGTH_SHIFT : s);
    }
}

inline void move8(std::uint8_t* dst, const std::uint8_t* src) {
    std::uint64_t v;
    std::memcpy(&v, src, 8);
    std::memcpy(dst, &v, 8);
}

inline void move16(std::uint8_t* dst, const std::uint8_t* src) {
    std::uint8_t v[16];
    std::memcpy(v, src, 16);
    std::memcpy(dst, v, 16);
}

// Copies run bytes to dst from back bytes behind it (1 to 8192), as a byte-by-byte copy in increasing
// order would: a source less than run bytes behind repeats the bytes just produced. Writes up to 15
// bytes past the run; the caller's span has room for them and nothing reads them before the output
// that follows overwrites them.
inline void copy_match(std::uint8_t* dst, unsigned back, unsigned run) {
    const std::uint8_t* src = dst - back;
    std::uint8_t* const end = dst + run;
    if (back >= 16) {  // each step reads only bytes produced before it
        do {
            move16(dst, src);
            src += 16;
            dst += 16;
        } while (dst < end);
    } else if (back >= 8) {
        do {
            move8(dst, src);
            src += 8;
            dst += 8;
        } while (dst < end);
    } else if (back == 1) {
        std::memset(dst, *src, run);
    } else {
        while (dst < end) *dst++ = *src++;
    }
}

void read_block_header() {
    block_symbols_left = bits_take(16);
    read_aux_lengths(LEN_CODE_SYMBOLS, 5, 3);
    read_lit_len_lengths();
    read_aux_lengths(DISTANCE_SYMBOLS, 4, NO_RUN_POSITION);
    packed_table_build(lit_len_table, 1u << LIT_LEN_TABLE_BITS, lit_len_lengths, LIT_LEN_SYMBOLS, lit_len_packed);
    packed_table_build(aux_table, 1u << AUX_TABLE_BITS, aux_lengths, DISTANCE_SYMBOLS, distance_packed);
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
    packed_read_ahead = std::ftell(arc_stream) >= 0;  // a pipe cannot give back what was read ahead
}

void lh5_end() { bits_give_back(); }

void lh5_expand(unsigned n) {
    std::uint8_t* const out = expand_span + WINDOW_SIZE;  // chunk position i is out[i]
    std::memcpy(expand_span, io_buffer, WINDOW_SIZE);
    unsigned i = 0;
    if (match_left > 0) {  // the rest of a match that the previous chunk could not hold
        const unsigned run = std::min(static_cast<unsigned>(match_left), n);
        copy_match(out, WINDOW_SIZE - match_from, run);  // window position match_from, in the old window
        match_left = static_cast<std::int16_t>(match_left - static_cast<int>(run));
        match_from = static_cast<std::uint16_t>((match_from + run) & WINDOW_MASK);
        i = run;
    }

    if (i < n) {
        BitReader in;
        in.load();
        in.may_read_ahead = packed_read_ahead;
        std::uint32_t symbols_left = block_symbols_left;
        for (;;) {
            if (symbols_left == 0) [[unlikely]] {
                in.store();
                read_block_header();
                in.load();
                in.may_read_ahead = packed_read_ahead;
                symbols_left = block_symbols_left == 0 ? 0x10000 : block_symbols_left;
            }
            --symbols_left;
            const unsigned s = decode_lit_len(in);
            if (s < 256) {
                out[i] = static_cast<std::uint8_t>(s);
                if (++i == n) break;
                continue;
            }
            const unsigned length = s - (256 - MATCH_MIN);
            const unsigned back = decode_distance(in) + 1;
            const unsigned run = std::min(length, n - i);
            copy_match(out + i, back, run);
            i += run;
            if (run < length) {  // the chunk is full: the rest waits for the next call
                match_left = static_cast<std::int16_t>(length - run);
                match_from = static_cast<std::uint16_t>((i - back) & WINDOW_MASK);
                break;
            }
            if (i == n) break;
        }
        block_symbols_left = static_cast<std::uint16_t>(symbols_left);
        in.store();
    }
    std::memcpy(io_buffer, out, n);
}

}  // namespace archive
