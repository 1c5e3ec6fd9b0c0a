// A build costs O(n log n) heap work for n at most 510 and one walk of the tree; all tables are
// module-level and fixed, and the caller's codes array doubles as the list of leaves in the order
// they left the heap (the order in which lengths are handed out).
#include "archive/huffman_build.hpp"

#include <cstdio>

namespace archive {

void heap_sift(unsigned i) {
    const std::uint16_t* freq = huff_freq;
    std::uint16_t v = heap_items[i];
    unsigned k = i;
    while (2 * k <= heap_count) {
        unsigned j = 2 * k;
        if (j < heap_count && freq[heap_items[j]] > freq[heap_items[j + 1]]) ++j;  // left wins ties
        if (freq[v] <= freq[heap_items[j]]) break;
        heap_items[k] = heap_items[j];
        k = j;
    }
    heap_items[k] = v;
}

std::uint16_t huff_build(unsigned n, std::uint16_t* freq, std::uint8_t* lengths, std::uint16_t* codes) {
    huff_symbols = n;
    huff_freq = freq;
    huff_lengths = lengths;
    unsigned next_node = n;
    heap_count = 0;
    heap_items[1] = 0;
    for (unsigned i = 0; i < n; ++i) {
        lengths[i] = 0;
        if (freq[i] != 0) heap_items[++heap_count] = static_cast<std::uint16_t>(i);
    }
    if (heap_count < 2) {
        codes[heap_items[1]] = 0;
        return heap_items[1];
    }
    for (unsigned i = heap_count / 2; i >= 1; --i) heap_sift(i);

    leaf_order = codes;
    std::uint16_t k;
    do {
        std::uint16_t i = heap_items[1];
        if (i < n) *leaf_order++ = i;
        heap_items[1] = heap_items[heap_count--];
        heap_sift(1);
        std::uint16_t j = heap_items[1];
        if (j < n) *leaf_order++ = j;
        k = static_cast<std::uint16_t>(next_node++);
        freq[k] = static_cast<std::uint16_t>(freq[i] + freq[j]);
        heap_items[1] = k;
        heap_sift(1);
        child_zero[k] = i;
        child_one[k] = j;
    } while (heap_count > 1);

    leaf_order = codes;
    lengths_limit(k);
    codes_assign(n, lengths, codes);
    return k;
}

void depth_tally(std::uint16_t node) {
    if (node < huff_symbols) {
        ++len_tally[walk_depth < CODE_LEN_MAX ? walk_depth : CODE_LEN_MAX];
        return;
    }
    ++walk_depth;
    depth_tally(child_zero[node]);
    depth_tally(child_one[node]);
    --walk_depth;
}

void lengths_limit(std::uint16_t root) {
    for (auto& tally : len_tally) tally = 0;
    depth_tally(root);

    // Kraft sum in 16 bits: 0 for a tree no deeper than 16, otherwise the excess that the leaves
    // counted at depth 16 add.
    std::uint16_t excess = 0;
    for (unsigned d = 1; d <= CODE_LEN_MAX; ++d)
        excess = static_cast<std::uint16_t>(excess + (len_tally[d] << (CODE_LEN_MAX - d)));
    while (excess != 0) {
        std::fputs("17", stderr);
        --len_tally[CODE_LEN_MAX];
        for (unsigned d = CODE_LEN_MAX - 1; d >= 1; --d) {
            if (len_tally[d] != 0) {
                --len_tally[d];
                len_tally[d + 1] = static_cast<std::uint16_t>(len_tally[d + 1] + 2);
                break;
            }
        }
        --excess;
    }

    for (unsigned d = CODE_LEN_MAX; d >= 1; --d)
        for (unsigned count = len_tally[d]; count > 0; --count) huff_lengths[*leaf_order++] = static_cast<std::uint8_t>(d);
}

void codes_assign(unsigned n, const std::uint8_t* lengths, std::uint16_t* codes) {
    std::uint16_t next[CODE_LEN_MAX + 2] = {};
    for (unsigned d = 1; d <= CODE_LEN_MAX; ++d)
        next[d + 1] = static_cast<std::uint16_t>((next[d] + len_tally[d]) << 1);
    for (unsigned i = 0; i < n; ++i) codes[i] = next[lengths[i]]++;
}

}  // namespace archive
