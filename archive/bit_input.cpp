// The module-level bit input operations: each loads the window into a BitReader, does one thing and
// stores it back. They serve the block headers, which are read once per block; the symbol loop keeps
// its BitReader in locals instead.
#include "archive/bit_input.hpp"

namespace archive {

void bits_start() {
    packed_ahead_next = packed_ahead_end = 0;
    bit_window = 0;
    spare_byte = 0;
    spare_bits = 0;
    bits_advance(16);
}

void bits_advance(unsigned n) {
    BitReader in;
    in.load();
    in.advance(n);
    in.store();
}

void bits_give_back() {
    if (packed_ahead_end != packed_ahead_next)
        std::fseek(arc_stream, -static_cast<long>(packed_ahead_end - packed_ahead_next), SEEK_CUR);
    packed_ahead_next = packed_ahead_end = 0;
}

std::uint16_t bits_take(unsigned n) {
    BitReader in;
    in.load();
    std::uint32_t value = in.take(n);
    in.store();
    return static_cast<std::uint16_t>(value);
}

}  // namespace archive
