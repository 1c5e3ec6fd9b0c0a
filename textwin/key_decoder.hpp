// Turns the bytes a terminal sends for one key press into the keyboard's code: one byte, or 0 and a
// scan code for an extended key. Pure: the terminal back end feeds it what has arrived and says
// whether more may still come, so it is tested without a terminal.
#pragma once

#include <cstddef>
#include <cstdint>

namespace textwin {

// Scan codes of the extended keys the kit and the browser act on, and their neighbours.
inline constexpr std::uint8_t SCAN_F1 = 59, SCAN_HOME = 71, SCAN_UP = 72, SCAN_PGUP = 73,
                              SCAN_LEFT = 75, SCAN_RIGHT = 77, SCAN_END = 79, SCAN_DOWN = 80,
                              SCAN_PGDN = 81, SCAN_INSERT = 82, SCAN_DELETE = 83;

// byte != 0: an ordinary key. byte == 0: an extended key whose scan code is scan.
struct Key {
    std::uint8_t byte;
    std::uint8_t scan;
};

enum class DecodeStatus {
    key,        // key holds the key of the first length bytes
    ignored,    // the first length bytes are no key the keyboard has; drop them
    need_more,  // the bytes so far begin a longer sequence; wait for more, or decode again as final
};

struct DecodeResult {
    DecodeStatus status;
    std::size_t length;
    Key key;
};

// Decodes the key at the start of bytes. more_may_follow says that the sequence may still be
// growing; when it is false, what has arrived is all there is (a lone Esc, for one).
DecodeResult decode_key(const std::uint8_t* bytes, std::size_t count, bool more_may_follow);

// The keyboard scan code of a letter (either case), as sent with Alt; 0 for any other byte.
std::uint8_t letter_scan_code(std::uint8_t letter);

}  // namespace textwin
