// The "-lh5-" compressor proper: literals and matches chosen with a one-step lazy rule, buffered per
// block with their frequencies, and written as blocks with codes fitted to each block alone.
//
// Symbols wait in the block buffer in compact form (one byte per literal, three per match, a flag
// byte per eight), so a block of up to 16 KiB of buffer is coded in a single pass once its codes are
// known. The buffer is allocated once per run and kept.
#pragma once

#include <bit>
#include <cstdint>

#include "archive/module_state.hpp"

namespace archive {

inline constexpr unsigned NO_ZERO_RUN = 0xFFFF;  // run_position for a length list without the run field

// Compresses all of src_stream into out_stream. On return either the whole packed stream has been
// written and counted in packed_size, or cannot_shrink is 1 and what was written is to be discarded.
void compress_stream();

void encoder_begin();
void encoder_finish();

// Buffers a literal (c = the byte, d unused) or a match (c = length + 253, d = distance value).
void block_append(unsigned c, unsigned d);
// Writes the buffered symbols as one block and clears the frequencies.
void block_flush();

void len_code_tally();
void aux_lengths_put(unsigned n, unsigned width, unsigned run_position);
void lit_len_lengths_put();

// Number of significant bits of d: its distance class.
inline unsigned distance_class(unsigned d) { return static_cast<unsigned>(std::bit_width(d)); }

}  // namespace archive
