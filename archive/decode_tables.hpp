// Huffman lookup tables built from lists of code lengths: the one place where a length list is
// checked.
#pragma once

#include <cstdint>

namespace archive {

inline constexpr unsigned MAX_CODE_LENGTH = 16;

// Builds the lookup table of 2^table_bits entries (table_bits 8 or 12) for the canonical code given by
// n_symbols lengths (at most 510 symbols, lengths 0 to 16, 0 meaning no code). An entry below
// n_symbols is a symbol; an entry at or above it is a node of child_zero / child_one, where codes
// longer than table_bits continue one bit per step. A list that is not a complete prefix code, or that
// holds a length above 16, ends the program with "Bad table". A list of zeros only changes nothing.
void build_decode_table(unsigned n_symbols, const std::uint8_t* lengths, unsigned table_bits,
                        std::uint16_t* table);

}  // namespace archive
