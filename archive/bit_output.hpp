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

// The same writer with its state held in locals over a run of codes (the symbols of a block). A byte
// written to the stream may alias any module variable, so bits_put reloads and stores them all around
// each byte; this copy keeps them in registers and hands them back with store(). Refusing a byte
// marks it as bits_emit does, and store() then raises cannot_shrink.
class LocalBitWriter {
public:
    LocalBitWriter()
        : out_(out_stream), packed_(packed_size), limit_(unpacked_size), hold_(bit_hold), room_(bit_room),
          refused_(cannot_shrink != 0) {}

    void put(unsigned n, unsigned x) {
        x &= 0xFFFF;
        if (n < room_) {
            room_ -= n;
            hold_ |= x << room_;
            return;
        }
        emit(hold_ | (x >> (n - room_)));
        n -= room_;
        if (n < 8) {
            room_ = 8 - n;
        } else {
            emit(x >> (n - 8));
            room_ = 16 - n;
        }
        hold_ = (x << room_) & 0xFFFF;
    }

    bool refused() const { return refused_; }

    void store() const {
        bit_hold = static_cast<std::uint16_t>(hold_);
        bit_room = static_cast<std::uint16_t>(room_);
        packed_size = packed_;
        if (refused_) cannot_shrink = 1;
    }

private:
    void emit(unsigned byte) {
        if (packed_ >= limit_) {
            refused_ = true;
            return;
        }
        putc_unlocked(static_cast<int>(byte & 0xFF), out_);
        ++packed_;
    }

    std::FILE* out_;
    std::uint32_t packed_;
    std::uint32_t limit_;
    unsigned hold_;
    unsigned room_;
    bool refused_;
};

}  // namespace archive
