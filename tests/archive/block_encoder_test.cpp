// The block encoder's pieces: the bit writer and its refusal, the zero runs of the literal/length
// list, where a block ends, and the symbols chosen by the lazy rule, replayed from the block buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "archive/bit_output.hpp"
#include "archive/block_encoder.hpp"
#include "archive/huffman_build.hpp"
#include "tests/archive/archive_builder.hpp"
#include "tests/archive/pack_helpers.hpp"

namespace {

using namespace archive;
using namespace pack_helpers;

// Collects what the bit writer emits, with room for up to `allowed` bytes.
class BitCapture {
public:
    explicit BitCapture(std::uint32_t allowed = 1u << 30) {
        out_stream = std::tmpfile();
        packed_size = 0;
        unpacked_size = allowed;
        cannot_shrink = 0;
        bits_out_init();
    }
    ~BitCapture() {
        std::fclose(out_stream);
        out_stream = nullptr;
    }
    std::string bits() {
        std::fflush(out_stream);
        std::rewind(out_stream);
        std::string s;
        for (int c; (c = std::fgetc(out_stream)) != EOF;)
            for (int k = 7; k >= 0; --k) s += (c >> k) & 1 ? '1' : '0';
        std::fseek(out_stream, 0, SEEK_END);
        return s;
    }
    Bytes bytes() {
        std::fflush(out_stream);
        std::rewind(out_stream);
        Bytes b;
        for (int c; (c = std::fgetc(out_stream)) != EOF;) b.push_back(static_cast<std::uint8_t>(c));
        std::fseek(out_stream, 0, SEEK_END);
        return b;
    }
};

std::string pad_to_byte(std::string bits) {
    while (bits.size() % 8) bits += '0';
    return bits;
}

TEST(BitOutput, WritesMostSignificantFirstAndPadsTheLastByte) {
    BitCapture cap;
    bits_put(3, 0b101);
    bits_put(16, 0xF00F);
    bits_put(0, 0);
    bits_put(7, 0b0000001);
    bits_put(9, 0x1FF);
    bits_put(7, 0);
    EXPECT_EQ(cap.bits(), pad_to_byte("101" "1111000000001111" "0000001" "111111111"));
    EXPECT_EQ(packed_size, 5u);
}

TEST(BitOutput, RefusesBytesOnceTheOutputHasCaughtUpWithTheInput) {
    BitCapture cap(2);
    bits_put(16, 0xABCD);
    EXPECT_EQ(cannot_shrink, 0);
    bits_put(8, 0x12);
    EXPECT_EQ(cannot_shrink, 1);
    EXPECT_EQ(packed_size, 2u);
    EXPECT_EQ(cap.bits(), "1010101111001101");
}

TEST(BlockEncoder, ZeroRunOfNineteenIsASingleZeroAndARunOfEighteen) {
    BitCapture cap;
    std::fill(std::begin(lit_len_lengths), std::end(lit_len_lengths), 0);
    lit_len_lengths[0] = 1;
    lit_len_lengths[20] = 1;  // 19 zeros between
    len_code_tally();
    EXPECT_EQ(len_code_freq[0], 1);
    EXPECT_EQ(len_code_freq[1], 1);
    EXPECT_EQ(len_code_freq[3], 2);
    huff_build(LEN_CODE_SYMBOLS, len_code_freq, aux_lengths, aux_codes);  // 0: 10, 1: 11, 3: 0
    lit_len_lengths_put();
    bits_put(7, 0);
    EXPECT_EQ(cap.bits(), pad_to_byte("000010101" "0" "10" "11" "1111" "0"));
}

TEST(BlockEncoder, LengthListSendsLongLengthsInUnaryAndSkipsTheZeroRun) {
    BitCapture cap;
    const std::uint8_t lengths[LEN_CODE_SYMBOLS] = {2, 0, 1, 0, 0, 7, 8, 0};
    std::copy(std::begin(lengths), std::end(lengths), aux_lengths);
    aux_lengths_put(LEN_CODE_SYMBOLS, 5, 3);
    bits_put(7, 0);
    // count 7; 2, 0, 1; two zeros skipped; 7 as 1110, 8 as 11110
    EXPECT_EQ(cap.bits(), pad_to_byte("00111" "010" "000" "001" "10" "1110" "11110"));
}

TEST(BlockEncoder, BlockOfLiteralsOnlySendsDistanceClassZeroInSingleCodeForm) {
    BitCapture cap;
    encoder_begin();
    block_append('a', 0);
    block_append('b', 0);
    block_flush();
    bits_put(7, 0);
    EXPECT_EQ(cap.bits(), pad_to_byte("0000000000000010"          // two symbols
                                      "00100" "000" "000" "001" "00" "001"  // length code: 2 -> 0, 3 -> 1
                                      "001100011" "0" "001001101" "1" "1"   // 97 zeros, then 1 and 1
                                      "0000" "0000"                         // distances: class 0 alone
                                      "0" "1"));
}

// One symbol read back out of the block buffer.
struct Symbol {
    unsigned length;  // 0 for a literal
    unsigned value;   // the byte, or the distance value
};

std::vector<Symbol> buffered_symbols() {
    std::vector<Symbol> symbols;
    unsigned at = 0;
    while (at < block_fill) {
        const unsigned flags = block_buf[at++];
        for (unsigned bit = 0x80; bit != 0 && at < block_fill; bit >>= 1) {
            if (flags & bit) {
                symbols.push_back({block_buf[at] + 3u, (block_buf[at + 1] * 256u) | block_buf[at + 2]});
                at += 3;
            } else {
                symbols.push_back({0, block_buf[at++]});
            }
        }
    }
    return symbols;
}

Bytes replay(const std::vector<Symbol>& symbols) {
    Bytes out;
    for (const Symbol& s : symbols) {
        if (s.length == 0) {
            out.push_back(static_cast<std::uint8_t>(s.value));
            continue;
        }
        if (s.value + 1 > out.size()) return {};
        for (unsigned i = 0; i < s.length; ++i) out.push_back(out[out.size() - s.value - 1]);
    }
    return out;
}

// Compresses input (one block's worth) and returns the symbols left in the block buffer.
std::vector<Symbol> symbols_of(const Bytes& input) {
    test_support::write_file("input", input);
    src_stream = std::fopen("input", "rb");
    BitCapture cap;
    unpacked_size = 0;
    crc16_table_init();
    compress_stream();
    std::fclose(src_stream);
    src_stream = nullptr;
    return buffered_symbols();
}

TEST(BlockEncoder, BufferedSymbolsRebuildTheInput) {
    // A match found at the last window position before the slide, and sent after it.
    Bytes slide = random_bytes(9000);
    std::copy(slide.begin() + 1000, slide.begin() + 1020, slide.begin() + 8191);
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"song text", song_text(12000)},
        {"run", run_of(5000, 'A')},
        {"two-byte pattern", [] { Bytes b; for (int i = 0; i < 3000; ++i) b.push_back(i % 2 ? 'a' : 'b'); return b; }()},
        {"match across the slide", slide},
    };
    for (const auto& [what, input] : cases) {
        test_support::ScratchDir dir;
        const std::vector<Symbol> symbols = symbols_of(input);
        EXPECT_EQ(replay(symbols), input) << what;
        for (const Symbol& s : symbols) {
            if (s.length == 0) continue;
            EXPECT_GE(s.length, MATCH_MIN) << what;
            EXPECT_LE(s.length, MATCH_MAX) << what;
        }
    }
    test_support::ScratchDir dir;
    bool found = false;
    std::size_t at = 0;
    for (const Symbol& s : symbols_of(slide)) {
        if (at == 8191) {
            EXPECT_EQ(s.length, 20u);
            EXPECT_EQ(s.value, 8191u - 1000u - 1u);
            found = true;
        }
        at += s.length ? s.length : 1;
    }
    EXPECT_TRUE(found);
}

TEST(BlockEncoder, BlockEndsWhereANewGroupFindsTheBufferWithinOneGroupOfFull) {
    BitCapture cap;
    encoder_begin();
    ASSERT_EQ(block_buf_size, BLOCK_BUF_START);
    // Literals fill groups of nine bytes; the group at byte 1818 * 9 = 16362 >= 16360 starts a block.
    const unsigned first_block = 1818 * 8;
    for (unsigned i = 0; i < first_block; ++i) block_append('a' + i % 3, 0);
    EXPECT_EQ(packed_size, 0u);
    EXPECT_EQ(block_fill, 16362);
    block_append('z', 0);
    EXPECT_EQ(block_fill, 2);
    EXPECT_EQ(cap.bits().substr(0, 16), "0011100011010000");  // symbol count 14544
}

// Eighteen symbols with the frequencies 1, 1, 2, 3, 5, ..., 2584 (each the sum of the two before)
// make a tree 17 deep: the four rarest, here matches, get 16-bit codes, which the length code sends
// as its symbol 18. The expander must read the block back to the same bytes.
TEST(BlockEncoder, BlockWhoseTreeIsDeeperThanSixteenDecodes) {
    test_support::ScratchDir dir;
    std::vector<archive_builder::Symbol> symbols;
    std::uint32_t weight = 1, next = 1;
    for (unsigned k = 0; k < 18; ++k) {
        for (std::uint32_t i = 0; i < weight; ++i)
            symbols.push_back(k < 6 ? archive_builder::match(3 + k, 1 + (i * 7 + k) % 40)
                                    : archive_builder::literal(static_cast<std::uint8_t>('a' + k - 6)));
        weight = std::exchange(next, weight + next);
    }
    std::uint32_t seed = 3;
    for (std::size_t i = symbols.size(); i > 1; --i) {
        seed = seed * 1664525u + 1013904223u;
        std::swap(symbols[i - 1], symbols[(seed >> 8) % i]);
    }
    std::rotate(symbols.begin(),
                std::find_if(symbols.begin(), symbols.end(), [](const auto& s) { return s.code < 256; }),
                symbols.end());
    std::size_t produced = 0;  // a match reaches back no further than the bytes before it
    for (auto& s : symbols) {
        if (s.code >= 256) s.distance = static_cast<unsigned>(s.distance % produced);
        produced += s.code < 256 ? 1 : s.code - 253;
    }
    ASSERT_EQ(symbols.size(), 6764u);

    Bytes packed;
    {
        BitCapture cap;
        encoder_begin();
        for (const auto& s : symbols) block_append(s.code, s.distance);
        testing::internal::CaptureStderr();
        block_flush();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "17");
        bits_put(7, 0);
        for (unsigned length = 3; length <= 6; ++length) EXPECT_EQ(lit_len_lengths[length + 253], 16) << length;
        EXPECT_EQ(lit_len_lengths[7 + 253], 14);
        EXPECT_EQ(lit_len_lengths[8 + 253], 13);
        for (unsigned k = 0; k < 12; ++k) EXPECT_EQ(lit_len_lengths['a' + k], 12 - k);
        packed = cap.bytes();
    }  // the expander below has its own output stream

    const Bytes text = archive_builder::expected_output(symbols);
    archive_builder::Member m = archive_builder::packed("deep.txt", packed, text);
    test_support::write_file("deep.lzh", archive_builder::archive_of({m}));
    ASSERT_EQ(archive::expand_archive_file("deep.lzh"), 0);
    EXPECT_TRUE(test_support::read_file("deep.txt") == text);
}

}  // namespace
