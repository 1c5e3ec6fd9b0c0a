// The decoder's match copies and chunked output against a reference that does everything one byte at
// a time: every distance from 1 to 8192, every length from 3 to 256, matches that straddle the end of
// a chunk at every split, sources that wrap around the window end, overlapping copies, bytes left in
// the window by earlier chunks and members, and the bytes fetched from the archive after every call.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <vector>

#include "archive/lh5_decoder.hpp"
#include "archive/module_state.hpp"
#include "tests/archive/archive_builder.hpp"
#include "tests/support/test_support.hpp"

namespace {

using namespace archive;
using namespace archive_builder;

// lh5_expand done the plain way, from the symbols rather than the bits: the window is the output
// buffer, a match copies one byte at a time in increasing order, and a match cut off by the end of a
// call goes on in the next.
struct ReferenceDecoder {
    std::array<std::uint8_t, WINDOW_SIZE> window{};
    const std::vector<Symbol>* symbols = nullptr;
    std::size_t next = 0;  // symbols decoded so far
    int match_left = 0;
    unsigned match_from = 0;

    void begin(const std::vector<Symbol>& member_symbols) {
        symbols = &member_symbols;
        next = 0;
        match_left = 0;
    }
    // Copies the pending match; true when position n is reached first.
    bool copy_match(unsigned& i, unsigned n) {
        while (match_left > 0) {
            --match_left;
            window[i] = window[match_from];
            match_from = (match_from + 1) & WINDOW_MASK;
            if (++i == n) return true;
        }
        return false;
    }
    void expand(unsigned n) {
        unsigned i = 0;
        if (copy_match(i, n)) return;
        for (;;) {
            const Symbol s = (*symbols)[next++];
            if (s.code < 256) {
                window[i] = static_cast<std::uint8_t>(s.code);
                if (++i == n) return;
                continue;
            }
            match_left = static_cast<int>(s.code) - 253;
            match_from = (i - s.distance - 1) & WINDOW_MASK;
            if (copy_match(i, n)) return;
        }
    }
};

// A literal/length code in which every symbol has a code and eight of them need 10 to 16 bits, and a
// distance code of 1 to 13 bits: decoding walks the trees below both tables.
BlockCodes deep_codes() {
    BlockCodes c;
    c.lit_len.assign(LIT_LEN_SYMBOLS, 9);
    for (unsigned s = 0; s < 9; ++s) c.lit_len[s] = 8;  // 9/256 + 1/512 + 493/512 = 1
    const unsigned deep[] = {'e', ' ', 'Q', 256, 259, 300, 508, 509};
    for (unsigned k = 0; k < 8; ++k) c.lit_len[deep[k]] = static_cast<std::uint8_t>(k < 7 ? 10 + k : 16);
    c.len_code = near_flat_lengths(len_code_symbols_for(c.lit_len));
    for (unsigned p = 0; p < DISTANCE_SYMBOLS; ++p) c.distance.push_back(static_cast<std::uint8_t>(p < 13 ? p + 1 : 13));
    return c;
}

unsigned symbol_bits(const BlockCodes& c, const Symbol& s) {
    unsigned bits = c.lit_len[s.code];
    if (s.code < 256) return bits;
    const unsigned p = bit_length(s.distance);
    return bits + c.distance[p] + (p > 1 ? p - 1 : 0);
}

// The symbols as a stream of blocks of the given sizes (cycled), flat and deep codes taking turns;
// end_bit[k] is the number of bits consumed once symbol k has been decoded.
struct Stream {
    Bytes bytes;
    std::vector<std::size_t> end_bit;
};

Stream write_stream(const std::vector<Symbol>& symbols, const std::vector<std::size_t>& block_sizes) {
    const BlockCodes codes[2] = {flat_codes(), deep_codes()};
    BitWriter w;
    Stream out;
    for (std::size_t at = 0, block = 0; at < symbols.size(); ++block) {
        const std::size_t size = std::min(block_sizes[block % block_sizes.size()], symbols.size() - at);
        const BlockCodes& c = codes[block % 2];
        const std::vector<Symbol> part(symbols.begin() + static_cast<long>(at), symbols.begin() + static_cast<long>(at + size));
        std::size_t bit = w.bit_count();
        put_block(w, c, part);
        BitWriter header;
        put_block(header, c, {}, static_cast<std::uint32_t>(size));
        bit += header.bit_count();
        for (const Symbol& s : part) out.end_bit.push_back(bit += symbol_bits(c, s));
        EXPECT_EQ(bit, w.bit_count());
        at += size;
    }
    out.bytes = w.bytes();
    return out;
}

// Symbols whose output position is tracked, with filler that moves it to a chosen place in a chunk.
class Script {
public:
    std::vector<Symbol> symbols;
    std::size_t produced = 0;

    unsigned in_chunk() const { return static_cast<unsigned>(produced % IO_CHUNK); }
    void add(const Symbol& s) {
        symbols.push_back(s);
        produced += s.code < 256 ? 1 : s.code - 253;
    }
    void add_match(unsigned length, unsigned back) { add(match(length, back)); }
    // A few random literals: they keep the window varied, so that a byte copied from the wrong place
    // or not copied at all shows.
    void add_noise(unsigned count) {
        for (unsigned k = 0; k < count; ++k) add(literal(static_cast<std::uint8_t>(next_random())));
    }
    // Random literals and matches from far back until position `target` of the current chunk.
    void fill_to(unsigned target) {
        while (in_chunk() != target) {
            const unsigned gap = (target - in_chunk()) & (IO_CHUNK - 1);
            if (gap < 3 || next_random() % 4 == 0) {
                add_noise(std::min(gap, 1 + next_random() % 8));
            } else {
                // 257 or 258 would leave too little for a match, so three are left over instead.
                const unsigned longest = gap <= MATCH_MAX ? gap : gap < 259 ? gap - 3 : MATCH_MAX;
                add_match(std::min(longest, 3 + next_random() % 254), 300 + next_random() % (WINDOW_SIZE - 299));
            }
        }
    }
    unsigned next_random() {
        random_ = random_ * 1103515245u + 12345u;
        return random_ >> 8;
    }

private:
    std::uint32_t random_ = 7;
};

// Distances where the copy changes its way of working: byte by byte, eight at a time, one repeated
// byte, the window's width.
const std::vector<unsigned> edge_distances = {
    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12,   15,   16,   17,   23,   24,   25,
    31,   32,   33,   63,   64,   65,   127,  128,  129,  255,  256,  257,  511,  512,  513,  1023, 1024, 1025,
    2047, 2048, 2049, 4095, 4096, 4097, 8185, 8186, 8187, 8188, 8189, 8190, 8191, 8192};

std::vector<unsigned> edge_lengths() {
    std::vector<unsigned> out;
    for (unsigned l = 3; l <= 24; ++l) out.push_back(l);
    for (unsigned l : {31u, 32u, 33u, 63u, 64u, 65u, 127u, 128u, 129u, 250u, 251u, 252u, 253u, 254u, 255u, 256u})
        out.push_back(l);
    return out;
}

std::vector<Symbol> hard_matches() {
    Script script;
    // Every distance, each with three lengths; every length with every edge distance.
    for (unsigned back = 1; back <= WINDOW_SIZE; ++back) {
        for (unsigned length : {3 + back % 254, 3 + (back * 101) % 254, MATCH_MAX}) {
            script.add_noise(4);
            script.add_match(length, back);
        }
    }
    for (unsigned length = MATCH_MIN; length <= MATCH_MAX; ++length) {
        for (unsigned back : edge_distances) {
            script.add_noise(4);
            script.add_match(length, back);
        }
    }
    // Matches cut by the end of a chunk after every number of bytes, and just after the cut, at the
    // start of the next chunk, a match whose source runs over the end of the window.
    unsigned turn = 0;
    for (unsigned length : edge_lengths()) {
        for (unsigned before = 1; before < length; ++before, ++turn) {
            script.fill_to(IO_CHUNK - before);
            const unsigned candidates[] = {edge_distances[turn % edge_distances.size()], 1 + (turn * 2731) % WINDOW_SIZE,
                                           length - 1, length, length + 1, before, before + 1, WINDOW_SIZE - before};
            script.add_match(length, candidates[turn % 8]);
            const unsigned at = script.in_chunk();  // the rest of the cut match, in the new chunk
            const unsigned wrapping = 3 + turn % 254;
            const unsigned tail = 1 + turn % (wrapping - 1);  // bytes of its source before the window end
            script.add_match(wrapping, at + tail);
        }
    }
    script.fill_to(1000);
    script.add_match(200, 5);  // the member ends 7 bytes into this match, in a last call of 1007 bytes
    return script.symbols;
}

class Lh5Window : public testing::Test {
protected:
    void begin(const Stream& stream, const std::vector<Symbol>& symbols) {
        test_support::write_file("packed", stream.bytes);
        arc_stream = std::fopen("packed", "rb");
        ASSERT_NE(arc_stream, nullptr);
        packed_size = static_cast<std::uint32_t>(stream.bytes.size());
        lh5_begin();
        reference.begin(symbols);
    }
    // Expands `total` bytes in calls of 8192 and a last shorter one, checking every call's bytes, the
    // match left pending, and the archive position: 16 bits beyond the last one consumed. Between
    // calls the decoder may hold bytes read ahead, which count as not yet fetched; at the member's
    // end it gives them back, and the stream itself must stand there.
    void expand_and_compare(const Stream& stream, std::size_t total) {
        std::size_t expected_position = 0;
        for (std::size_t done = 0; done < total;) {
            const unsigned n = static_cast<unsigned>(std::min<std::size_t>(IO_CHUNK, total - done));
            lh5_expand(n);
            reference.expand(n);
            for (unsigned k = 0; k < n; ++k)
                ASSERT_EQ(io_buffer[k], reference.window[k]) << "byte " << done + k << ", position " << k;
            ASSERT_EQ(match_left > 0 ? match_left : 0, reference.match_left) << "after byte " << done + n;
            if (reference.match_left > 0) {
                ASSERT_EQ(match_from, reference.match_from) << "after byte " << done + n;
            }
            const std::size_t consumed = reference.next == 0 ? 0 : stream.end_bit[reference.next - 1];
            expected_position = std::min(stream.bytes.size(), (consumed + 16 + 7) / 8);
            const std::size_t read_ahead = packed_ahead_end - packed_ahead_next;
            ASSERT_EQ(static_cast<std::size_t>(std::ftell(arc_stream)) - read_ahead, expected_position)
                << "after byte " << done + n;
            done += n;
        }
        lh5_end();
        EXPECT_EQ(static_cast<std::size_t>(std::ftell(arc_stream)), expected_position) << "at the member's end";
    }
    void TearDown() override {
        if (arc_stream) std::fclose(arc_stream);
        arc_stream = nullptr;
    }

    test_support::ScratchDir dir;
    ReferenceDecoder reference;
};

TEST_F(Lh5Window, EveryDistanceLengthAndSplitCopiesAsByteByByte) {
    // What the window holds before the member is what early matches reach back to.
    for (unsigned k = 0; k < IO_CHUNK; ++k) io_buffer[k] = static_cast<std::uint8_t>(k * 7 + k / 256);
    std::copy(io_buffer, io_buffer + IO_CHUNK, reference.window.begin());

    const std::vector<Symbol> symbols = hard_matches();
    std::size_t total = 0;
    for (const Symbol& s : symbols) total += s.code < 256 ? 1 : s.code - 253;
    total -= 200 - 7;
    const Stream stream = write_stream(symbols, {65536, 1, 4093, 30000, 2, 20000});
    begin(stream, symbols);
    expand_and_compare(stream, total);
    ASSERT_EQ(match_left, 200 - 7);
    std::fclose(arc_stream);
    arc_stream = nullptr;

    // The next member starts afresh (no pending match, a new block) over the same window.
    std::vector<Symbol> next = literals_of(bytes_of("Em"));
    for (unsigned back : {8192u, 5000u, 3u, 1u, 8190u}) next.push_back(match(100, back));
    const Stream next_stream = write_stream(next, {4});
    begin(next_stream, next);
    expand_and_compare(next_stream, 2 + 5 * 100);
}

}  // namespace
