// Terminals differ in what they send for the same key, and terminfo does not list every form that
// arrives (Home and End as ESC [ 1 ~ and ESC [ 4 ~ under xterm-256color), so the forms are decoded
// here from a table of our own rather than through terminfo. A lone Esc and Alt-letter differ only
// in whether a letter follows in the same burst: the caller waits a few milliseconds for it.
#include "textwin/key_decoder.hpp"

#include "textwin/cp437.hpp"

namespace textwin {
namespace {

constexpr std::uint8_t ESC = 0x1B;

constexpr DecodeResult key_of(std::size_t length, std::uint8_t byte) {
    return {DecodeStatus::key, length, {byte, 0}};
}
constexpr DecodeResult extended(std::size_t length, std::uint8_t scan) {
    return {DecodeStatus::key, length, {0, scan}};
}
constexpr DecodeResult ignored(std::size_t length) { return {DecodeStatus::ignored, length, {0, 0}}; }
constexpr DecodeResult need_more(std::size_t length) { return {DecodeStatus::need_more, length, {0, 0}}; }

// The final letter of ESC [ x and ESC O x (arrows, Home, End, F1 to F4); 0 when it is none of them.
std::uint8_t scan_of_final(std::uint8_t final_byte) {
    switch (final_byte) {
        case 'A': return SCAN_UP;
        case 'B': return SCAN_DOWN;
        case 'C': return SCAN_RIGHT;
        case 'D': return SCAN_LEFT;
        case 'H': return SCAN_HOME;
        case 'F': return SCAN_END;
        case 'P': return SCAN_F1;
        case 'Q': return SCAN_F1 + 1;
        case 'R': return SCAN_F1 + 2;
        case 'S': return SCAN_F1 + 3;
        default: return 0;
    }
}

// The number of ESC [ n ~ (xterm, rxvt and the Linux console); 0 when it is no key we know.
std::uint8_t scan_of_tilde(unsigned number) {
    switch (number) {
        case 1: case 7: return SCAN_HOME;
        case 4: case 8: return SCAN_END;
        case 2: return SCAN_INSERT;
        case 3: return SCAN_DELETE;
        case 5: return SCAN_PGUP;
        case 6: return SCAN_PGDN;
        case 11: case 12: case 13: case 14: case 15: return static_cast<std::uint8_t>(SCAN_F1 + number - 11);
        case 17: case 18: case 19: case 20: case 21: return static_cast<std::uint8_t>(SCAN_F1 + 5 + number - 17);
        case 23: return 133;  // F11
        case 24: return 134;  // F12
        default: return 0;
    }
}

// ESC [ params final. Modifier parameters (ESC [ 1 ; 5 A for Ctrl-Up) are dropped: the key counts as
// itself, which is what a user pressing Ctrl or Shift with an arrow expects here.
DecodeResult decode_csi(const std::uint8_t* bytes, std::size_t count, bool more_may_follow) {
    if (count == 2) return more_may_follow ? need_more(2) : extended(2, 26 /* Alt-[ */);
    if (bytes[2] == '[') {  // the Linux console's F1 to F5: ESC [ [ A .. E
        if (count == 3) return more_may_follow ? need_more(3) : ignored(3);
        std::uint8_t f = bytes[3];
        return f >= 'A' && f <= 'E' ? extended(4, static_cast<std::uint8_t>(SCAN_F1 + f - 'A')) : ignored(4);
    }
    unsigned first_number = 0;
    bool in_first = true;
    for (std::size_t i = 2; i < count; ++i) {
        std::uint8_t b = bytes[i];
        if (b >= '0' && b <= '9') {
            if (in_first && first_number < 1000) first_number = first_number * 10 + (b - '0');
        } else if (b >= 0x20 && b <= 0x3F) {
            in_first = false;  // ';' and the rest: parameters past the first, or intermediates
        } else if (b >= 0x40 && b <= 0x7E) {
            std::uint8_t scan = b == '~' ? scan_of_tilde(first_number) : b == 'Z' ? 15 /* Shift-Tab */
                                                                                   : scan_of_final(b);
            return scan ? extended(i + 1, scan) : ignored(i + 1);
        } else {
            return ignored(i);  // not a control sequence after all; drop what it began
        }
    }
    return more_may_follow ? need_more(count) : ignored(count);
}

DecodeResult decode_ss3(const std::uint8_t* bytes, std::size_t count, bool more_may_follow) {
    if (count == 2) return more_may_follow ? need_more(2) : extended(2, letter_scan_code('O'));
    if (bytes[2] == 'M') return key_of(3, 13);  // keypad Enter in application mode
    std::uint8_t scan = scan_of_final(bytes[2]);
    return scan ? extended(3, scan) : ignored(3);
}

DecodeResult decode_escape(const std::uint8_t* bytes, std::size_t count, bool more_may_follow) {
    if (count == 1) return more_may_follow ? need_more(1) : key_of(1, ESC);
    std::uint8_t next = bytes[1];
    if (next == '[') return decode_csi(bytes, count, more_may_follow);
    if (next == 'O') return decode_ss3(bytes, count, more_may_follow);
    if (std::uint8_t scan = letter_scan_code(next)) return extended(2, scan);
    return key_of(1, ESC);  // Esc, then whatever follows as a key of its own
}

bool is_continuation(std::uint8_t b) { return (b & 0xC0) == 0x80; }

// Bytes from 80h: a UTF-8 character, typed on a Unicode keyboard, or a letter with the meta bit set
// by a terminal that sends Alt that way. A meta letter comes alone; a UTF-8 lead byte never does.
DecodeResult decode_high_byte(const std::uint8_t* bytes, std::size_t count, bool more_may_follow) {
    std::uint8_t lead = bytes[0];
    std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    bool complete_alone = count == 1 && !more_may_follow;
    bool no_character_follows = length == 0 || complete_alone || (count > 1 && !is_continuation(bytes[1]));
    if (std::uint8_t scan = letter_scan_code(lead & 0x7F); scan && no_character_follows) return extended(1, scan);
    if (length == 0) return ignored(1);
    char32_t code_point = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (i == count) return more_may_follow ? need_more(count) : ignored(count);
        if (!is_continuation(bytes[i])) return ignored(i);
        code_point = (code_point << 6) | (bytes[i] & 0x3F);
    }
    int cell_byte = cp437_from_unicode(code_point);
    return cell_byte > 0 ? key_of(length, static_cast<std::uint8_t>(cell_byte)) : ignored(length);
}

}  // namespace

std::uint8_t letter_scan_code(std::uint8_t letter) {
    // The letters' keys on the keyboard, row by row: Q to P from 16, A to L from 30, Z to M from 44.
    static constexpr std::uint8_t by_letter[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                   49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    if (letter >= 'a' && letter <= 'z') return by_letter[letter - 'a'];
    if (letter >= 'A' && letter <= 'Z') return by_letter[letter - 'A'];
    return 0;
}

DecodeResult decode_key(const std::uint8_t* bytes, std::size_t count, bool more_may_follow) {
    if (count == 0) return need_more(0);
    std::uint8_t b = bytes[0];
    if (b == ESC) return decode_escape(bytes, count, more_may_follow);
    if (b == 0x7F) return key_of(1, 8);    // Backspace sends DEL on most terminals
    if (b == '\n') return key_of(1, 13);   // Enter where the terminal still maps CR to LF
    if (b == 0) return extended(1, 3);     // Ctrl-@, which the keyboard reports as 0, 3
    if (b >= 0x80) return decode_high_byte(bytes, count, more_may_follow);
    return key_of(1, b);
}

}  // namespace textwin
