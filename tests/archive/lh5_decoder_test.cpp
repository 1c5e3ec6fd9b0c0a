// The "-lh5-" decoder on streams written by hand: the single-code forms, the extremes of the distance
// classes, matches and blocks that straddle the 8192-byte chunks, long codes that walk the trees, the
// exact archive position after a member, and the refusal of every malformed length list.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <thread>

#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "archive/bit_input.hpp"
#include "archive/lh5_decoder.hpp"
#include "archive/module_state.hpp"
#include "tests/archive/archive_builder.hpp"
#include "tests/archive/seed_archives.hpp"
#include "tests/support/test_support.hpp"

namespace {

using namespace archive;
using namespace archive_builder;
using test_support::read_file;
using test_support::write_file;

Bytes text_bytes(std::size_t n, unsigned seed = 1) {
    Bytes out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>("GCDAEm7 \n|-"[(i * seed + i / 7) % 11]));
    return out;
}

// Expands an archive whose first member is the given "-lh5-" stream, recorded with the contents it
// should expand to, and whose second is a stored member; the second coming out right shows that the
// first ended where the next header begins.
Bytes expand_packed(const Bytes& stream, const Bytes& contents) {
    write_file("test.lzh", archive_of({packed("out.bin", stream, contents), stored("after.txt", "after")}));
    EXPECT_EQ(expand_archive_file("test.lzh"), 0);
    EXPECT_EQ(read_file("after.txt"), bytes_of("after"));
    return read_file("out.bin");
}

// One block of these symbols, written with these codes, must expand to the bytes they stand for.
testing::AssertionResult block_decodes(const BlockCodes& codes, const std::vector<Symbol>& symbols) {
    BitWriter w;
    put_block(w, codes, symbols);
    const Bytes expect = expected_output(symbols);
    return same_bytes(expand_packed(w.bytes(), expect), expect);
}

class Lh5Decoder : public testing::Test {
protected:
    test_support::ScratchDir dir;
};

// The decoder driven directly, chunk by chunk, over a stream in a file.
class Lh5DecoderDirect : public Lh5Decoder {
protected:
    void begin(const Bytes& stream, std::uint32_t packed) {
        write_file("packed", stream);
        arc_stream = std::fopen("packed", "rb");
        ASSERT_NE(arc_stream, nullptr);
        packed_size = packed;
        lh5_begin();
    }
    Bytes expand(unsigned n) {
        lh5_expand(n);
        return Bytes(io_buffer, io_buffer + n);
    }
    long fetched() const { return std::ftell(arc_stream); }
    void TearDown() override {
        if (arc_stream) std::fclose(arc_stream);
        arc_stream = nullptr;
    }
};

BlockCodes single_codes(unsigned literal_value, unsigned distance_class = 0) {
    BlockCodes c;
    c.len_code_single = 0;
    c.lit_len_single = literal_value;
    c.distance_single = distance_class;
    return c;
}

// ---- Good streams -----------------------------------------------------------------------------------

TEST_F(Lh5DecoderDirect, SingleCodeFormsCostNoBitsPerSymbol) {
    BitWriter w;
    put_block(w, single_codes(65), std::vector<Symbol>(1000, literal(65)));
    ASSERT_EQ(w.bit_count(), 52u);  // the block header alone
    Bytes stream = w.bytes();
    stream.insert(stream.end(), {0xDE, 0xAD, 0xBE, 0xEF});  // whatever follows is never decoded
    begin(stream, static_cast<std::uint32_t>(stream.size()));
    EXPECT_EQ(expand(1000), Bytes(1000, 65));
    EXPECT_EQ(fetched(), 9);  // 52 bits consumed, 16 held ahead: ceil(68 / 8)
}

TEST_F(Lh5Decoder, CompressorsThousandLettersDecode) {
    const Bytes stream = {0x00, 0x05, 0x28, 0x04, 0x4B, 0xFC, 0x16, 0xEC, 0x76, 0x02, 0x40, 0x10, 0xC0};
    EXPECT_EQ(expand_packed(stream, Bytes(1000, 0x41)), Bytes(1000, 0x41));
}

TEST_F(Lh5Decoder, LiteralsOnlyBlockWithSingleDistanceClass) {
    BlockCodes c = flat_codes();
    c.distance.clear();
    c.distance_single = 0;
    EXPECT_TRUE(block_decodes(c, literals_of(text_bytes(3000))));
}

std::vector<Symbol> then(std::vector<Symbol> symbols, std::initializer_list<Symbol> more) {
    symbols.insert(symbols.end(), more);
    return symbols;
}

TEST_F(Lh5Decoder, DistanceExtremes) {
    std::vector<Symbol> classes = literals_of(text_bytes(8300, 5));
    for (unsigned back : {1u, 2u, 3u, 4u, 5u, 8u, 9u, 16u, 17u, 255u, 256u, 257u, 1024u, 4096u, 4097u, 8191u})
        classes.push_back(match(5 + back % 7, back));
    struct Case { const char* what; std::vector<Symbol> symbols; };
    const Case cases[] = {
        {"distance 1, length 256", {literal('x'), match(256, 1), literal('y'), match(3, 1)}},
        {"distance 2, overlapping", {literal('a'), literal('b'), match(200, 2)}},
        {"distance 7, overlapping", then(literals_of(bytes_of("1234567")), {match(100, 7)})},
        {"distance 8, overlapping", then(literals_of(bytes_of("ABCDEFGH")), {match(250, 8)})},
        {"distance 8192: the position being written",  // class 13 with extra bits 4095
         then(literals_of(text_bytes(8192, 3)), {match(256, 8192), match(3, 8192), match(17, 4097)})},
        {"one match of each class", classes},
    };
    for (const Case& c : cases) EXPECT_TRUE(block_decodes(flat_codes(), c.symbols)) << c.what;
}

TEST_F(Lh5DecoderDirect, MatchSplitAcrossChunksContinuesFromTheRightPlace) {
    std::vector<Symbol> symbols = literals_of(text_bytes(8190, 7));
    symbols.push_back(match(20, 1000));
    const Bytes expect = expected_output(symbols);
    BitWriter w;
    put_block(w, flat_codes(), symbols);
    begin(w.bytes(), static_cast<std::uint32_t>(w.bytes().size()));
    EXPECT_EQ(expand(8192), Bytes(expect.begin(), expect.begin() + 8192));
    EXPECT_EQ(match_left, 18);
    EXPECT_EQ(expand(8), Bytes(expect.begin() + 8192, expect.begin() + 8200));
    EXPECT_EQ(match_left, 10);  // the last 10 bytes of the match are never produced
}

TEST_F(Lh5Decoder, MatchSplitAcrossChunksWhenTheSourceWraps) {
    // The source of the straddling match starts 8 bytes before the end of the window, so it wraps too.
    std::vector<Symbol> symbols = literals_of(text_bytes(8185, 9));
    symbols.push_back(match(256, 8180));
    symbols.push_back(match(100, 3));
    EXPECT_TRUE(block_decodes(flat_codes(), symbols));
}

TEST_F(Lh5Decoder, MemberOfTwentyThousandBytesAcrossThreeChunks) {
    std::vector<Symbol> symbols;
    const Bytes text = text_bytes(2000, 11);
    for (std::uint8_t b : text) symbols.push_back(literal(b));
    while (expected_output(symbols).size() < 20000) symbols.push_back(match(256, 1999));
    const Bytes expect = expected_output(symbols);
    BitWriter w;
    put_block(w, flat_codes(), symbols);
    const Bytes first_20000(expect.begin(), expect.begin() + 20000);
    EXPECT_TRUE(same_bytes(expand_packed(w.bytes(), first_20000), first_20000));
}

TEST_F(Lh5Decoder, SymbolCountZeroMeans65536) {
    const Bytes text = text_bytes(65536, 13);
    BitWriter w;
    put_block(w, flat_codes(), literals_of(text));  // 65,536 symbols: the count field reads 0
    put_block(w, single_codes('Z'), std::vector<Symbol>(10, literal('Z')));
    Bytes expect = text;
    expect.insert(expect.end(), 10, 'Z');
    EXPECT_TRUE(same_bytes(expand_packed(w.bytes(), expect), expect));
}

TEST_F(Lh5DecoderDirect, BlockBoundaryInsideOneCall) {
    std::vector<Symbol> first = literals_of(bytes_of("first block "));
    first.push_back(match(30, 6));
    std::vector<Symbol> second = literals_of(bytes_of(" then the second "));
    second.push_back(match(40, 50));  // reaches back into the first block's bytes
    BlockCodes other = flat_codes();
    std::swap(other.lit_len[0], other.lit_len[300]);  // different codes in the second block
    BitWriter w;
    put_block(w, flat_codes(), first);
    put_block(w, other, second);
    put_block(w, single_codes('!'), std::vector<Symbol>(5, literal('!')));
    std::vector<Symbol> all = first;
    all.insert(all.end(), second.begin(), second.end());
    Bytes expect = expected_output(all);
    expect.insert(expect.end(), 5, '!');
    begin(w.bytes(), static_cast<std::uint32_t>(w.bytes().size()));
    EXPECT_EQ(expand(static_cast<unsigned>(expect.size())), expect);
    EXPECT_EQ(fetched(), static_cast<long>(w.bytes().size()));
}

TEST_F(Lh5Decoder, LongCodesWalkTheTrees) {
    // Literal/length codes of up to 16 bits (4 steps below the 12-bit table) and distance codes of up
    // to 13 (5 steps below the 8-bit table).
    const seed_archives::CodedBlock b = seed_archives::long_codes_block();
    EXPECT_TRUE(block_decodes(b.codes, b.symbols));
}

TEST_F(Lh5Decoder, LengthCodeWithZeroRunAndLongLengths) {
    BlockCodes c;
    // Positions 3 and 4 are zero (sent as the run after the third length); 7 is the longest length.
    c.len_code = {2, 3, 3, 0, 0, 4, 4, 3, 7, 4, 7, 4, 0, 5, 5, 6, 6, 7, 7};
    c.lit_len.assign(510, 0);
    for (unsigned s = 0; s < 256; ++s) c.lit_len[s] = 9;    // 1/2
    for (unsigned s = 256; s < 264; ++s) c.lit_len[s] = 6;  // 1/8
    for (unsigned s = 264; s < 328; ++s) c.lit_len[s] = 8;  // 1/4
    for (unsigned s = 328; s < 336; ++s) c.lit_len[s] = 6;  // 1/8
    c.distance = flat_codes().distance;
    EXPECT_TRUE(block_decodes(c, then(literals_of(text_bytes(700, 17)), {match(3, 10), match(70, 300), literal(0)})));
}

TEST_F(Lh5DecoderDirect, FieldTwoRunAfterTheThirdLength) {
    BitWriter w;
    w.put(5, 3);                           // count 3
    w.put(3, 1), w.put(3, 2), w.put(3, 2);  // lengths 1, 2, 2
    w.put(2, 2);                           // two zeros at positions 3 and 4
    w.put(8, 0xA7);                        // what follows
    begin(w.bytes(), static_cast<std::uint32_t>(w.bytes().size()));
    read_aux_lengths(19, 5, 3);
    const std::vector<std::uint8_t> expect = {1, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(aux_lengths, aux_lengths + 19), expect);
    EXPECT_EQ(aux_table[0], 0);
    EXPECT_EQ(aux_table[0x80], 1);
    EXPECT_EQ(aux_table[0xC0], 2);
    EXPECT_EQ(bits_take(8), 0xA7);  // exactly 16 bits were read
}

TEST_F(Lh5DecoderDirect, LengthSevenAndUpTakesItsRunOfOnes) {
    BitWriter w;
    w.put(4, 10);  // count 10, no zero run in field 4
    for (unsigned len = 1; len <= 6; ++len) w.put(3, len);
    w.put(4, 0b1110);    // 7
    w.put(5, 0b11110);   // 8
    w.put(6, 0b111110);  // 9: 7 followed by 1, 1, 0
    w.put(6, 0b111110);  // 9
    w.put(8, 0x5C);
    begin(w.bytes(), static_cast<std::uint32_t>(w.bytes().size()));
    read_aux_lengths(14, 4, NO_RUN_POSITION);
    const std::vector<std::uint8_t> expect = {1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(aux_lengths, aux_lengths + 14), expect);
    EXPECT_EQ(bits_take(8), 0x5C);
}

// ---- Where the archive stands after a member ----------------------------------------------------------

TEST_F(Lh5Decoder, NextHeaderIsReadWhereFetchingStopped) {
    // packed_size says more than the stream: the next header must be read from ceil((c + 16) / 8), not
    // from the end of what packed_size claims. From a file the decoder reads ahead and gives back what
    // it did not fetch; from a pipe, which cannot take bytes back, it fetches them one at a time.
    const std::vector<Symbol> symbols = literals_of(bytes_of("Am  G  C\nlyrics\n"));
    BitWriter w;
    put_block(w, flat_codes(), symbols);
    const std::size_t fetched = (w.bit_count() + 16 + 7) / 8;
    Bytes data = w.bytes();
    data.resize(fetched, 0);
    Member first = packed("song.txt", data, expected_output(symbols));
    first.packed = static_cast<std::uint32_t>(data.size() + 40);
    const Bytes archive = archive_of({first, stored("next.txt", "next member")});
    for (const bool through_pipe : {false, true}) {
        std::filesystem::remove("song.txt");
        std::filesystem::remove("next.txt");
        std::thread writer;
        if (through_pipe) {
            ASSERT_EQ(mkfifo("test.lzh.pipe", 0600), 0);
            writer = std::thread([&archive] { write_file("test.lzh.pipe", archive); });
        } else {
            write_file("test.lzh", archive);
        }
        EXPECT_EQ(expand_archive_file(through_pipe ? "test.lzh.pipe" : "test.lzh"), 0);
        if (writer.joinable()) writer.join();
        EXPECT_EQ(read_file("song.txt"), bytes_of("Am  G  C\nlyrics\n")) << through_pipe;
        EXPECT_EQ(read_file("next.txt"), bytes_of("next member")) << through_pipe;
    }
}

TEST_F(Lh5Decoder, EmptyPackedMemberStillFetchesTwoBytes) {
    struct Case { std::uint32_t packed; std::size_t present; };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{9, 2}}) {
        Member empty = packed("empty.bin", Bytes(c.present, 0x33), {});
        empty.packed = c.packed;
        write_file("test.lzh", archive_of({empty, stored("after.txt", "after")}));
        EXPECT_EQ(expand_archive_file("test.lzh"), 0) << c.packed;
        EXPECT_TRUE(read_file("empty.bin").empty());
        EXPECT_EQ(read_file("after.txt"), bytes_of("after")) << "packed " << c.packed;
    }
}

TEST_F(Lh5Decoder, StreamEndingEarlyDecodesZeroBitsToTheFullCount) {
    BitWriter w;
    put_block(w, flat_codes(), literals_of(bytes_of("abc")));
    // 2,000 bytes wanted from a three-symbol block: the next block headers are all-zero bits, which say
    // 65,536 symbols of a single-code block of symbol 0.
    Bytes expect = bytes_of("abc");
    expect.resize(2000, 0);
    EXPECT_TRUE(same_bytes(expand_packed(w.bytes(), expect), expect));
}

// ---- Malformed streams ---------------------------------------------------------------------------------

struct BadStream {
    const char* what;
    void (*write)(BitWriter&);
};

void put_good_len_code(BitWriter& w) { put_short_list(w, flat_codes().len_code, 5, 3); }
void put_good_lit_len(BitWriter& w) {
    BlockCodes c = flat_codes();
    put_lit_len_list(w, c);
}

const BadStream bad_streams[] = {
    {"field 2 count 20", [](BitWriter& w) {
         w.put(16, 1);
         w.put(5, 20);
         for (int i = 0; i < 20; ++i) w.put(3, 5);
     }},
    {"field 2 count 31", [](BitWriter& w) {
         w.put(16, 1);
         w.put(5, 31);
     }},
    {"field 4 count 15", [](BitWriter& w) {
         w.put(16, 1);
         put_good_len_code(w);
         put_good_lit_len(w);
         w.put(4, 15);
         for (int i = 0; i < 15; ++i) w.put(3, 4);
     }},
    {"field 3 count 511", [](BitWriter& w) {
         w.put(16, 1);
         put_good_len_code(w);
         w.put(9, 511);
     }},
    {"field 3 zero run of 531 from position 0", [](BitWriter& w) {
         w.put(16, 1);
         BlockCodes c = flat_codes();
         put_short_list(w, c.len_code, 5, 3);
         w.put(9, 510);
         const auto codes = canonical_codes(c.len_code);
         w.put(c.len_code[2], codes[2]);
         w.put(9, 511);  // 511 + 20 zeros
     }},
    {"field 3 zero run passing position 509", [](BitWriter& w) {
         w.put(16, 1);
         BlockCodes c = flat_codes();
         put_short_list(w, c.len_code, 5, 3);
         w.put(9, 510);
         const auto codes = canonical_codes(c.len_code);
         for (int i = 0; i < 500; ++i) w.put(c.len_code[11], codes[11]);  // length 9
         w.put(c.len_code[1], codes[1]);
         w.put(4, 15);  // 18 zeros from position 500
     }},
    {"field 2 length 17", [](BitWriter& w) {
         w.put(16, 1);
         w.put(5, 3);
         w.put(3, 1);
         w.put(14, 0b11111111111110);  // 7 and ten 1 bits: 17
         w.put(3, 1);
         w.put(2, 0);
     }},
    {"field 4 length 20", [](BitWriter& w) {
         w.put(16, 1);
         put_good_len_code(w);
         put_good_lit_len(w);
         w.put(4, 2);
         w.put(3, 7);
         w.put(13, 0x1FFF);  // 7 and thirteen 1 bits: the probe runs out at 20
         w.put(3, 1);
     }},
    {"incomplete literal/length code", [](BitWriter& w) {
         w.put(16, 1);
         BlockCodes c = flat_codes();
         c.lit_len[509] = 0;
         put_short_list(w, c.len_code, 5, 3);
         put_lit_len_list(w, c);
     }},
    {"over-full distance code", [](BitWriter& w) {
         w.put(16, 1);
         put_good_len_code(w);
         put_good_lit_len(w);
         put_short_list(w, {1, 1, 1}, 4, -1);
     }},
};

// Single-code forms whose value lies outside the alphabet: 19 or 14 symbols behind 5 or 4 bits, 510
// behind 9.
struct BadSingleValue {
    const char* what;
    unsigned len_code, lit_len, distance;
};
const BadSingleValue bad_single_values[] = {
    {"field 2 single value 19", 19, 65, 0},  {"field 2 single value 31", 31, 65, 0},
    {"field 3 single value 510", 0, 510, 0}, {"field 3 single value 511", 0, 511, 0},
    {"field 4 single value 14", 0, 65, 14},  {"field 4 single value 15", 0, 65, 15},
};

void expect_bad_table(const Bytes& stream, const char* what) {
    write_file("bad.lzh", archive_of({packed("bad.bin", stream, Bytes(100, 0))}));
    EXPECT_EXIT(expand_archive_file("bad.lzh"), testing::ExitedWithCode(1), "^\nBad table\n$") << what;
}

TEST_F(Lh5Decoder, MalformedListsEndInBadTable) {
    for (const BadStream& bad : bad_streams) {
        BitWriter w;
        bad.write(w);
        expect_bad_table(w.bytes(), bad.what);
    }
    for (const BadSingleValue& bad : bad_single_values) {
        BitWriter w;
        put_block(w, BlockCodes{{}, bad.len_code, {}, bad.lit_len, {}, bad.distance}, {}, 1);
        expect_bad_table(w.bytes(), bad.what);
    }
}

TEST_F(Lh5DecoderDirect, AllZeroListsKeepEarlierTablesAndStayInBounds) {
    // General-form lists of zeros only leave the previous tables in place; decoding goes on from them
    // without leaving the alphabets, and delivers the full length asked for.
    BitWriter w;
    put_block(w, flat_codes(), literals_of(bytes_of("abcdef")));
    w.put(16, 20);
    put_short_list(w, flat_codes().len_code, 5, 3);
    w.put(9, 3);  // three positions, each symbol 0 (one zero): all 510 lengths are zero
    const auto codes = canonical_codes(flat_codes().len_code);
    for (int i = 0; i < 3; ++i) w.put(flat_codes().len_code[0], codes[0]);
    w.put(4, 3), w.put(3, 0), w.put(3, 0), w.put(3, 0);  // all-zero distance list
    begin(w.bytes(), static_cast<std::uint32_t>(w.bytes().size()));
    const Bytes got = expand(500);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 6), bytes_of("abcdef"));
}

}  // namespace
