// The compressor's match finder: for each position added to the 8 KiB sliding window, the longest
// earlier string in the window that agrees with it (up to 256 bytes) and where it starts.
//
// A digital search tree over the strings that start at every window position, one root per first
// byte, internal nodes from a fixed pool, every child found through one hash table. Each step removes
// the oldest position and inserts the newest, so nothing is allocated while compressing.
#pragma once

#include <cstdint>

#include "archive/module_state.hpp"

namespace archive {

// Allocates the window and the tree, zeroed, on the first call of the run; later calls do nothing.
// A failed allocation ends the program ("Out of memory.").
void match_alloc();

// Empties the tree; once per member, before the first insertion.
void match_init();

// Inserts leaf cur_pos; sets best_len and best_pos (a window offset) to the longest match found.
// Reads best_len as the previous insertion (or the caller) left it.
void match_insert();

// Removes leaf cur_pos, the string leaving the window, if it is in the tree.
void match_delete();

// Moves on by one position, sliding and refilling the window when it runs off its end.
void match_advance();

// Moves on by count positions, as count calls of match_advance would (best_len is not lowered in
// between): the positions inside a match that has been sent.
void match_advance_by(unsigned count);

}  // namespace archive
