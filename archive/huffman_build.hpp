// Huffman code construction for the block encoder: code lengths of at most 16 bits and canonical
// code values from a table of symbol frequencies.
//
// Every tie-break here decides bits of the output, so the construction follows one fixed recipe: a
// min-heap keyed by frequency that keeps the left entry on equal keys, merged nodes numbered in the
// order they are made, the least frequent leaves given the longest codes, and a deterministic
// correction when the tree is deeper than 16. The trees are built in child_zero / child_one, which
// the decoder uses only while expanding.
#pragma once

#include <cstdint>

#include "archive/module_state.hpp"

namespace archive {

// Builds the code for the n symbols whose frequencies are in freq[0..n-1]; freq must have 2n - 1
// entries, since merged nodes' frequencies are written behind the symbols. Returns the root: a merged
// node (n or more) when two or more symbols occur, otherwise the one symbol that occurs (or 0) with
// every length 0. freq[root] is the sum of all frequencies either way.
std::uint16_t huff_build(unsigned n, std::uint16_t* freq, std::uint8_t* lengths, std::uint16_t* codes);

// The pieces of huff_build, over the alphabet it holds in huff_symbols, huff_freq, huff_lengths.
void heap_sift(unsigned i);
void depth_tally(std::uint16_t node);
void lengths_limit(std::uint16_t root);
void codes_assign(unsigned n, const std::uint8_t* lengths, std::uint16_t* codes);

}  // namespace archive
