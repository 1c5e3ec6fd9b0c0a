// One line of an archive listing for the current member header.
#pragma once

#include <cstdint>

namespace archive {

// compressed * 1000 / uncompressed, rounded to the nearest (halves upward), in 32-bit arithmetic that
// cannot overflow; 0 when uncompressed is 0. Truncated to 16 bits.
std::uint16_t ratio_permille(std::uint32_t compressed, std::uint32_t uncompressed);

// Prints the name (padded to 14 columns; a longer name puts the rest of the line on a new line,
// indented by 14), the unpacked and packed sizes, the ratio as 0.500, the CRC in hex and the method.
void member_list_line();

}  // namespace archive
