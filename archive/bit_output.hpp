// The compressor's bit writer: codes go to out_stream most significant bit first.
//
// A byte is written only while the packed data is shorter than the input read so far; the first
// byte refused raises cannot_shrink, which makes the member fall back to being stored. The writer
// keeps at most one partial byte and emits at most two bytes per call, so it needs no buffer beyond
// the stream's own; write errors are left to the stream's error indicator, checked once at the end.
#pragma once

#include <cstdint>
#include <cstdio>

#include "archive/module_state.hpp"

namespace archive {

inline void bits_out_init() {
    bit_room = 8;
    bit_hold = 0;
}

inline void bits_emit(unsigned byte) {
    if (packed_size >= unpacked_size) {
        cannot_shrink = 1;
        return;
    }
    putc_unlocked(static_cast<int>(byte & 0xFF), out_stream);
    ++packed_size;
}

// Writes the low n bits of x (n from 0 to 16), most significant first. x holds no bits above n.
inline void bits_put(unsigned n, unsigned x) {
    x &= 0xFFFF;
    if (n < bit_room) {
        bit_room = static_cast<std::uint16_t>(bit_room - n);
        bit_hold = static_cast<std::uint16_t>(bit_hold | (x << bit_room));
        return;
    }
    bits_emit(bit_hold | (x >> (n - bit_room)));
    n -= bit_room;
    if (n < 8) {
        bit_room = static_cast<std::uint16_t>(8 - n);
        bit_hold = static_cast<std::uint16_t>(x << bit_room);
    } else {
        bits_emit(x >> (n - 8));
        bit_room = static_cast<std::uint16_t>(16 - n);
        bit_hold = static_cast<std::uint16_t>(x << bit_room);
    }
}

}  // namespace archive
