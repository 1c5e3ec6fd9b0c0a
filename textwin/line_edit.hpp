// The line editor: a one-line field of fixed width edited in place, with the visible cursor. The
// buffer never changes length; the edit ends on Enter, Esc, Up, Down or a caller's terminator.
#pragma once

#include <cstdint>

namespace textwin {

// Returns 13 (Enter), 27 (Esc), 72 (Up), 80 (Down) or the terminator byte, sign-extended. The
// buffer holds at least width characters before its NUL; a width below 1 edits nothing and
// returns 27 at once.
std::int16_t edit_line(std::int16_t column, std::int16_t row, std::int16_t width, std::uint8_t background,
                       std::uint8_t foreground, char* buffer, const char* terminators);

}  // namespace textwin
