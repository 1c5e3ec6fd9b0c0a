// The "-lh5-" block decoder (also used for "-lh4-"): LZ77 over an 8192-byte window with static
// Huffman codes sent per block. io_buffer is the window and the output at once.
#pragma once

namespace archive {

inline constexpr int NO_RUN_POSITION = -1;

// Starts a member: the bit input is reset, no block is open and no match is pending. arc_stream must
// stand at the packed data and packed_size hold its length.
void lh5_begin();

// Ends a member: the archive's stream is left right after the last packed byte fetched.
void lh5_end();

// Restarts the bit input and asks for a new block header.
void lh5_block_reset();

// Puts the next n bytes (1 to 8192) of the member into io_buffer[0 .. n - 1]. Every call of a member
// but its last must ask for exactly 8192, so that each window position holds the byte produced there
// most recently.
void lh5_expand(unsigned n);

// Block header fields, read through the module's bit input. A short length list (m symbols, count
// field of w bits, a 2-bit zero run after position run_position, or NO_RUN_POSITION) into aux_lengths
// and aux_table; the 510 literal/length lengths into lit_len_lengths and lit_len_table.
void read_aux_lengths(unsigned m, unsigned w, int run_position);
void read_lit_len_lengths();

}  // namespace archive
