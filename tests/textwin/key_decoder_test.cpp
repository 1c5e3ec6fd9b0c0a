// What real terminals send for each key, and the code the console must deliver for it.
#include <gtest/gtest.h>

#include <string>

#include "textwin/key_decoder.hpp"

namespace {

using textwin::DecodeStatus;
using textwin::decode_key;

// The bytes are a std::string rather than a C string because one row holds a NUL byte. Rows with a
// nonzero byte leave scan at 0, and that column is not compared with a fixed value for them.
struct Case {
    const char* what;
    std::string bytes;
    int byte;  // expected key byte
    int scan;  // expected scan code when byte is 0
};

// The literals for Alt-A and Alt-D are split after \x1b because a and d are hex digits and would
// join the escape. Ctrl-@ is built by length, since a literal "\0" would convert to an empty
// string. The meta-bit rows are the letter with 0x80 added: x is 0x78, giving 0xF8.
const Case complete_keys[] = {
    {"Enter (raw)", "\r", 13, 0},
    {"Enter (line feed)", "\n", 13, 0},
    {"Esc alone", "\x1b", 27, 0},
    {"Tab", "\t", 9, 0},
    {"Backspace as DEL", "\x7f", 8, 0},
    {"Backspace as BS", "\x08", 8, 0},
    {"letter", "q", 'q', 0},
    {"Up", "\x1b[A", 0, 72},
    {"Down", "\x1b[B", 0, 80},
    {"Right", "\x1b[C", 0, 77},
    {"Left", "\x1b[D", 0, 75},
    {"Up, application mode", "\x1bOA", 0, 72},
    {"Down, application mode", "\x1bOB", 0, 80},
    {"Right, application mode", "\x1bOC", 0, 77},
    {"Left, application mode", "\x1bOD", 0, 75},
    {"Home ESC [ 1 ~", "\x1b[1~", 0, 71},
    {"End ESC [ 4 ~", "\x1b[4~", 0, 79},
    {"Home ESC [ H", "\x1b[H", 0, 71},
    {"End ESC [ F", "\x1b[F", 0, 79},
    {"Home ESC O H", "\x1bOH", 0, 71},
    {"End ESC O F", "\x1bOF", 0, 79},
    {"Home rxvt", "\x1b[7~", 0, 71},
    {"End rxvt", "\x1b[8~", 0, 79},
    {"PgUp", "\x1b[5~", 0, 73},
    {"PgDn", "\x1b[6~", 0, 81},
    {"Insert", "\x1b[2~", 0, 82},
    {"Delete", "\x1b[3~", 0, 83},
    {"F1 SS3", "\x1bOP", 0, 59},
    {"F4 SS3", "\x1bOS", 0, 62},
    {"F5", "\x1b[15~", 0, 63},
    {"F6", "\x1b[17~", 0, 64},
    {"F10", "\x1b[21~", 0, 68},
    {"F1 Linux console", "\x1b[[A", 0, 59},
    {"Ctrl-Up counts as Up", "\x1b[1;5A", 0, 72},
    {"Ctrl-PgDn counts as PgDn", "\x1b[6;5~", 0, 81},
    {"Alt-P", "\x1bp", 0, 25},
    {"Alt-A", "\x1b" "a", 0, 30},
    {"Alt-D", "\x1b" "d", 0, 32},
    {"Alt-X", "\x1bx", 0, 45},
    {"Alt-V", "\x1bv", 0, 47},
    {"Alt-Shift-X", "\x1bX", 0, 45},
    {"Alt-Q", "\x1bq", 0, 16},
    {"Alt-Z", "\x1bz", 0, 44},
    {"Alt-M", "\x1bm", 0, 50},
    {"Alt-O (no third byte)", "\x1bO", 0, 24},
    {"Alt-X with the meta bit", "\xf8", 0, 45},
    {"Alt-A with the meta bit", "\xe1", 0, 30},
    {"e acute in UTF-8", "\xc3\xa9", 0x82, 0},
    {"pound sign in UTF-8", "\xc2\xa3", 0x9C, 0},
    {"box line in UTF-8", "\xe2\x94\x80", 0xC4, 0},
    {"Ctrl-@", std::string(1, '\0'), 0, 3},
};

// The last argument of decode_key says whether more bytes may still follow. With false the decoder
// has to settle on what it has, so a lone Esc is a key here.
TEST(KeyDecoder, EachFormBecomesItsKey) {
    for (const Case& c : complete_keys) {
        auto bytes = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
        auto result = decode_key(bytes, c.bytes.size(), false);
        EXPECT_EQ(result.status, DecodeStatus::key) << c.what;
        // The length tells the caller how far to advance. If it fell short, the tail of a sequence
        // would be read as further typed keys.
        EXPECT_EQ(result.length, c.bytes.size()) << c.what;
        EXPECT_EQ(result.key.byte, c.byte) << c.what;
        if (c.byte == 0) {
            EXPECT_EQ(result.key.scan, c.scan) << c.what;
        }
        // A whole sequence decodes the same while more may still follow it.
        if (c.bytes != "\x1b" && c.bytes != "\x1bO" && c.bytes != "\xe1") {
            // The three forms left out are whole keys and also beginnings: Esc opens every
            // sequence here, ESC O waits for a letter, and 0xE1 can lead a three-byte UTF-8
            // character.
            auto early = decode_key(bytes, c.bytes.size(), true);
            EXPECT_EQ(early.status, DecodeStatus::key) << c.what;
            EXPECT_EQ(early.key.scan, result.key.scan) << c.what;
        }
    }
}

TEST(KeyDecoder, BeginningsWaitForTheRest) {
    // Each entry stops before its final byte: "\x1b[1;5" lacks the A of Ctrl-Up, and "\xe2\x94"
    // lacks the third byte of the box line.
    for (std::string begun : {"\x1b", "\x1b[", "\x1b[1", "\x1b[1;5", "\x1bO", "\xc3", "\xe2\x94", "\xe1"}) {
        auto result = decode_key(reinterpret_cast<const std::uint8_t*>(begun.data()), begun.size(), true);
        EXPECT_EQ(result.status, DecodeStatus::need_more) << begun.size();
    }
}

TEST(KeyDecoder, OnlyTheFirstKeyOfABurstIsTaken) {
    // The six bytes hold three keys: Up in three bytes, q in one, Alt-X in two. Adding the first
    // length, 3, lands exactly on q, whose own length must not reach into the Esc after it.
    std::string burst = "\x1b[Aq\x1bx";
    auto bytes = reinterpret_cast<const std::uint8_t*>(burst.data());
    auto up = decode_key(bytes, burst.size(), true);
    EXPECT_EQ(up.length, 3u);
    EXPECT_EQ(up.key.scan, 72);
    auto letter = decode_key(bytes + 3, burst.size() - 3, true);
    EXPECT_EQ(letter.length, 1u);
    EXPECT_EQ(letter.key.byte, 'q');
    // Esc followed by something that is neither a letter nor a sequence: Esc, then that key.
    std::string esc_digit = "\x1b" "1";
    // Only the Esc is consumed, although more bytes may follow, so the digit stays in the input
    // for the next call.
    auto esc = decode_key(reinterpret_cast<const std::uint8_t*>(esc_digit.data()), 2, true);
    EXPECT_EQ(esc.length, 1u);
    EXPECT_EQ(esc.key.byte, 27);
}

TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
    // An ignored sequence still reports its full length. Were only the Esc of "\x1b[99~" consumed,
    // the rest would show up as typed text.
    for (std::string unknown : {"\x1b[99~", "\x1b[200~", "\x1bOx", "\x80", "\xe2\x98\x83" /* a snowman: no cell byte */}) {
        auto result = decode_key(reinterpret_cast<const std::uint8_t*>(unknown.data()), unknown.size(), false);
        EXPECT_EQ(result.status, DecodeStatus::ignored) << unknown;
        EXPECT_EQ(result.length, unknown.size()) << unknown;
    }
}

}  // namespace
