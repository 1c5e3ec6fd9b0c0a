// The archives committed under tests/archive/data (and the demo archive), made from code so that they
// can be checked and remade: stored members with extended headers, "-lh5-" and "-lh4-" members with
// several blocks whose codes are fitted to each block, long codes that walk the trees, the
// single-code forms, and a member of an unsupported method. They seed the fuzzer and are expanded by
// the tests and by fretquill-arc as a user would.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/archive/archive_builder.hpp"

namespace seed_archives {

using archive_builder::Bytes;

// A songbook of the given number of songs: headings, chord lines and lyric lines, all made up.
inline Bytes songbook(unsigned songs) {
    static const char* const chords[] = {"Am", "C", "G", "F", "Em", "D", "E7", "Dm", "G7", "Cmaj7", "Bb", "A"};
    static const char* const words[] = {"the", "road", "is", "long", "and", "night", "cold", "I", "walk",
                                        "alone", "with", "a", "song", "to", "hold", "river", "moon", "fire",
                                        "train", "heart", "rain", "home", "light", "stone", "wind", "dust"};
    std::uint32_t state = 2024;
    auto next = [&state](unsigned n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    std::string text;
    for (unsigned song = 1; song <= songs; ++song) {
        // One draw per statement: the order of calls within an expression is up to the compiler.
        const char* first_word = words[next(26)];
        const char* second_word = words[next(26)];
        const unsigned capo = next(6);
        const unsigned tempo = 60 + next(80);
        text += "Song " + std::to_string(song) + ": " + first_word + " " + second_word + "\n";
        text += "Capo " + std::to_string(capo) + "   Tempo " + std::to_string(tempo) + "\n\n";
        for (const char* part : {"Verse 1", "Chorus", "Verse 2", "Chorus", "Bridge", "Chorus"}) {
            text += std::string("[") + part + "]\n";
            for (int line = 0; line < 4; ++line) {
                std::string chord_line;
                for (unsigned c = 0, n = 2 + next(3); c < n; ++c) {
                    std::string chord = chords[next(12)];
                    chord.resize(std::max<std::size_t>(chord.size() + 1, 6 + next(7)), ' ');
                    chord_line += chord;
                }
                while (!chord_line.empty() && chord_line.back() == ' ') chord_line.pop_back();
                text += chord_line + "\n";
                std::string lyric;
                for (unsigned w = 0, n = 5 + next(5); w < n; ++w) lyric += std::string(w ? " " : "") + words[next(26)];
                text += lyric + "\n";
            }
            text += "\n";
        }
    }
    return Bytes(text.begin(), text.end());
}

inline const std::string demo_song =
    "Willow Road (a Fretquill demo song)\n"
    "Capo 2\n"
    "\n"
    "[Verse]\n"
    "Am              F\n"
    "Down by the river where the willows lean\n"
    "C                      G\n"
    "I hum a tune that nobody has seen\n"
    "\n"
    "[Chorus]\n"
    "F         G          Am\n"
    "Sing it slow, sing it low\n"
    "F            G            C\n"
    "Let the old strings carry it home\n";

// A block whose literal/length code runs from 1 to 16 bits and whose distance code from 1 to 13, so
// that decoding walks the trees below both tables.
struct CodedBlock {
    archive_builder::BlockCodes codes;
    std::vector<archive_builder::Symbol> symbols;
};

inline CodedBlock long_codes_block() {
    using namespace archive_builder;
    CodedBlock b;
    b.codes.lit_len.assign(510, 0);
    const std::string letters = "etaoinshrdlucmfQ";  // lengths 1 .. 15, and 16 for 'Q'
    for (unsigned i = 0; i < letters.size(); ++i)
        b.codes.lit_len[static_cast<unsigned char>(letters[i])] = static_cast<std::uint8_t>(i + 1);
    b.codes.lit_len[256 + 5] = 16;  // matches of length 8
    b.codes.distance.assign(14, 0);
    for (unsigned p = 0; p < 14; ++p) b.codes.distance[p] = static_cast<std::uint8_t>(std::min(p + 1, 13u));
    b.codes.len_code = near_flat_lengths(len_code_symbols_for(b.codes.lit_len));
    for (unsigned round = 0; round < 400; ++round) {
        for (char ch : letters) b.symbols.push_back(literal(static_cast<std::uint8_t>(ch)));
        b.symbols.push_back(match(8, 1u + (round * 997) % std::min(8192u, 16 + 24 * round)));
    }
    return b;
}

inline archive_builder::Member long_codes_member() {
    using namespace archive_builder;
    const CodedBlock b = long_codes_block();
    BitWriter w;
    put_block(w, b.codes, b.symbols);
    return packed("long-codes.txt", w.bytes(), expected_output(b.symbols));
}

struct SeedArchive {
    std::string path;  // relative to the source tree
    Bytes bytes;
};

inline std::vector<SeedArchive> all() {
    using namespace archive_builder;
    const Bytes book = songbook(40);
    const Bytes verse(book.begin(), book.begin() + 5000);

    Member letters = packed("letters.txt", {0x00, 0x05, 0x28, 0x04, 0x4B, 0xFC, 0x16, 0xEC, 0x76, 0x02, 0x40, 0x10, 0xC0},
                            Bytes(1000, 'A'));

    BitWriter single;
    put_block(single, BlockCodes{{}, 0, {}, 'x', {}, 0}, std::vector<Symbol>(300, literal('x')));
    Member single_code = packed("single-code.txt", single.bytes(), Bytes(300, 'x'));

    Member lh4 = with_extended(with_method(packed_text("verse-lh4.txt", verse), "-lh4-"), {{0x00, 0x12, 0x34}, {0x40, 0x20, 0x00}});

    return {
        {"demo/sample.lzh", archive_of({stored("sample.txt", demo_song)})},
        {"tests/archive/data/stored.lzh",
         archive_of({with_extended(stored("chords.txt", "E A B7\nE A B7 E\n"), {{0x00, 0x3C, 0x4D}}),
                     stored("empty.txt", ""), stored("verse.txt", verse)})},
        {"tests/archive/data/songbook_lh5.lzh", archive_of({packed_text("songbook.txt", book)})},
        {"tests/archive/data/methods.lzh",
         archive_of({lh4, with_method(stored("skipped.txt", "not expanded"), "-lh6-"), letters, single_code,
                     stored("last.txt", "the end\n")})},
        {"tests/archive/data/long_codes_lh5.lzh", archive_of({long_codes_member()})},
    };
}

}  // namespace seed_archives
