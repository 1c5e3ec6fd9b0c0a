// The match finder's tree. Positions stored in nodes are window positions 8192..16383; a position at
// or above cur_pos belongs to the previous pass over the window, whose bytes now sit 8192 lower.
//
// Node positions are refreshed lazily: POS_PENDING marks a value not yet passed on to the parent,
// and insertion and deletion carry it up over short stretches instead of walking to the root. The
// choice of the recorded position decides which of several equally long matches is reported, so
// every refresh happens exactly where and when the design says.
//
// Speed: the work is a chase of links through a tree of about 430 KiB, one chain of dependent loads
// and data-dependent branches per byte. One 10-byte record per node holds all of its fields, so a
// step costs one cache line. The bucket of a child is a multiplicative hash of the parent mixed with
// the byte, over eight times as many buckets as nodes, so a lookup rarely passes a node of another
// parent (the byte is mixed in by XOR, which keeps the children of one parent in different buckets:
// a chain's first node with the right parent is the child sought). Chains are singly linked: a node
// finds its own link from its bucket, which its parent and edge byte name. Strings are compared
// eight bytes at a time, and the next bucket is asked for before each comparison. Everything per
// position is inlined into one loop in this file.
#include "archive/match_finder.hpp"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "archive/crc_io.hpp"
#include "archive/fatal.hpp"

namespace archive {
namespace {

template <typename T>
T* zeroed_array(unsigned entries) {
    void* block = std::calloc(entries, sizeof(T));
    if (!block) fatal_exit("Out of memory.");
    return static_cast<T*>(block);
}

inline unsigned bucket_of(unsigned q, unsigned c) { return ((q * 0x9E3779B1u) >> (32 - BUCKET_BITS)) ^ c; }

// The window offset of a stored position.
inline std::uint16_t window_offset(std::uint16_t position) {
    return position >= cur_pos ? static_cast<std::uint16_t>(position - WINDOW_SIZE) : position;
}

// The link that points to node in its hash chain: its bucket's head or the next link of the node
// before it. Chains are short (eight buckets to a node), so the walk is mostly a single step.
inline std::uint16_t& link_to(std::uint16_t node) {
    TreeNode* nodes = tree_nodes;
    std::uint16_t* link = &bucket_heads[bucket_of(nodes[node].parent, nodes[node].edge)];
    while (*link != node) link = &nodes[*link].next;
    return *link;
}

// Puts node to in node from's place in its hash chain (both hang under the same parent and byte).
inline void chain_replace(std::uint16_t from, std::uint16_t to) {
    link_to(from) = to;
    tree_nodes[to].next = tree_nodes[from].next;
}

inline void chain_unlink(std::uint16_t node) { link_to(node) = tree_nodes[node].next; }

// The child of q whose next byte is c, or NO_NODE.
inline std::uint16_t tree_child(std::uint16_t q, std::uint8_t c) {
    TreeNode* nodes = tree_nodes;
    std::uint16_t r = bucket_heads[bucket_of(q, c)];
    nodes[0].parent = q;  // sentinel: the walk stops at NO_NODE at the latest
    while (nodes[r].parent != q) r = nodes[r].next;
    return r;
}

// Makes r a child of q under byte c, at the head of its chain.
inline void tree_add_child(std::uint16_t q, std::uint8_t c, std::uint16_t r) {
    TreeNode* nodes = tree_nodes;
    const unsigned h = bucket_of(q, c);
    const std::uint16_t t = bucket_heads[h];
    bucket_heads[h] = r;
    nodes[r].next = t;
    nodes[r].parent = q;
    nodes[r].edge = c;
    ++nodes[q].kids;
}

// A new internal node above old at depth best_len, with old and leaf cur_pos as its children.
inline void tree_split(std::uint16_t old) {
    TreeNode* nodes = tree_nodes;
    const std::uint16_t fresh = free_node;
    free_node = nodes[fresh].next;
    nodes[fresh].kids = 0;
    chain_replace(old, fresh);
    nodes[fresh].parent = nodes[old].parent;
    nodes[fresh].edge = nodes[old].edge;
    nodes[fresh].level = static_cast<std::uint8_t>(best_len);
    nodes[fresh].pos = cur_pos;
    tree_add_child(fresh, dict_text[best_pos + best_len], old);
    tree_add_child(fresh, dict_text[cur_pos + best_len], cur_pos);
}

// The number of bytes from len on, below depth, in which a and b agree, plus len. Reads up to 7 bytes
// past depth (the window's slack covers the end), but never counts them.
inline unsigned agree_until(const std::uint8_t* a, const std::uint8_t* b, unsigned len, unsigned depth) {
    while (len < depth) {
        std::uint64_t x, y;
        std::memcpy(&x, a + len, 8);
        std::memcpy(&y, b + len, 8);
        if (const std::uint64_t diff = x ^ y) {
            // The first byte in memory is the lowest one on a little-endian machine.
            const int skip = std::endian::native == std::endian::little ? std::countr_zero(diff) : std::countl_zero(diff);
            len += static_cast<unsigned>(skip) / 8;
            return len < depth ? len : depth;
        }
        len += 8;
    }
    return depth;
}

[[gnu::always_inline]] inline void insert_leaf() {
    TreeNode* nodes = tree_nodes;
    const std::uint8_t* text = dict_text;
    const std::uint16_t here = cur_pos;
    std::uint16_t q;
    std::uint16_t r;
    unsigned len = best_len;

    if (len >= 4) {
        // The new string agrees with the one after the previous match for at least len - 1 bytes:
        // start from that string's leaf (or its replacement) and climb to the right depth.
        --len;
        r = static_cast<std::uint16_t>((best_pos + 1) | WINDOW_SIZE);
        while (nodes[r].parent == NO_NODE) r = nodes[r].next;
        q = nodes[r].parent;
        while (nodes[q].level >= len) {
            r = q;
            q = nodes[q].parent;
        }
        std::uint16_t t = q;
        while (nodes[t].pos & POS_PENDING) {
            nodes[t].pos = here;
            t = nodes[t].parent;
        }
        if (t < WINDOW_SIZE) nodes[t].pos = here | POS_PENDING;
    } else {
        q = static_cast<std::uint16_t>(ROOT_BASE + text[here]);
        const std::uint8_t c = text[here + 1];
        r = tree_child(q, c);
        if (r == NO_NODE) {
            tree_add_child(q, c, here);
            best_len = 1;
            return;
        }
        len = 2;
    }

    const std::uint8_t* cur = text + here;
    for (;;) {
        unsigned depth;
        std::uint16_t from;
        if (r >= WINDOW_SIZE) {
            depth = MATCH_MAX;
            from = r;
        } else {
            depth = nodes[r].level;
            from = nodes[r].pos & static_cast<std::uint16_t>(~POS_PENDING);
            // Should the strings agree down to r's depth, the next step looks up r's child for the
            // byte there: ask for its bucket now, so that the load overlaps the comparison.
            __builtin_prefetch(&bucket_heads[bucket_of(r, cur[depth])]);
        }
        if (from >= here) from = static_cast<std::uint16_t>(from - WINDOW_SIZE);
        best_pos = from;
        const unsigned agreed = agree_until(cur, text + from, len, depth);
        if (agreed < depth) {
            best_len = static_cast<std::uint16_t>(agreed);
            tree_split(r);
            return;
        }
        len = depth;
        if (len >= MATCH_MAX) break;
        nodes[r].pos = here;
        q = r;
        const std::uint8_t c = cur[len];
        r = tree_child(q, c);
        if (r == NO_NODE) {
            best_len = static_cast<std::uint16_t>(len);
            tree_add_child(q, c, here);
            return;
        }
        ++len;
    }

    // Leaf r holds the same 256 bytes: the new leaf takes its place, and r points to it so that a
    // later start from r finds the replacement.
    best_len = static_cast<std::uint16_t>(len);
    chain_replace(r, here);
    nodes[here].parent = q;
    nodes[here].edge = nodes[r].edge;
    nodes[r].parent = NO_NODE;
    nodes[r].next = here;
}

[[gnu::always_inline]] inline void delete_leaf() {
    TreeNode* nodes = tree_nodes;
    const std::uint16_t here = cur_pos;
    const std::uint16_t r = nodes[here].parent;
    if (r == NO_NODE) return;
    chain_unlink(here);
    nodes[here].parent = NO_NODE;
    if (r >= ROOT_BASE) return;
    if (--nodes[r].kids > 1) return;

    // r is left with one child and goes; first pass its position on upward.
    const std::uint16_t t = window_offset(nodes[r].pos & static_cast<std::uint16_t>(~POS_PENDING));
    std::uint16_t s = t;
    std::uint16_t q = nodes[r].parent;
    std::uint16_t u;
    while ((u = nodes[q].pos) & POS_PENDING) {
        u = window_offset(u & static_cast<std::uint16_t>(~POS_PENDING));
        if (u > s) s = u;
        nodes[q].pos = s | WINDOW_SIZE;
        q = nodes[q].parent;
    }
    if (q < WINDOW_SIZE) {
        u = window_offset(nodes[q].pos);
        if (u > s) s = u;
        nodes[q].pos = s | WINDOW_SIZE | POS_PENDING;
    }

    const std::uint16_t child = tree_child(r, dict_text[t + nodes[r].level]);
    chain_unlink(child);
    chain_replace(r, child);
    nodes[child].parent = nodes[r].parent;
    nodes[child].edge = nodes[r].edge;
    nodes[r].parent = NO_NODE;
    nodes[r].next = free_node;
    free_node = r;
}

[[gnu::always_inline]] inline void advance_one() {
    --lookahead_left;
    ++cur_pos;
    if (cur_pos == LEAF_END) [[unlikely]] {
        std::memmove(dict_text, dict_text + WINDOW_SIZE, WINDOW_SIZE + MATCH_MAX);
        std::size_t got = read_with_crc(dict_text + WINDOW_SIZE + MATCH_MAX, WINDOW_SIZE, src_stream);
        lookahead_left = static_cast<std::int16_t>(lookahead_left + static_cast<std::int16_t>(got));
        cur_pos = WINDOW_SIZE;
    }
    delete_leaf();
    insert_leaf();
}

}  // namespace

void match_alloc() {
    if (dict_text) return;
    dict_text = zeroed_array<std::uint8_t>(DICT_TEXT_BYTES + DICT_TEXT_SLACK);
    tree_nodes = zeroed_array<TreeNode>(LEAF_END);
    bucket_heads = zeroed_array<std::uint16_t>(BUCKET_COUNT);
}

void match_init() {
    TreeNode* nodes = tree_nodes;
    for (unsigned root = ROOT_BASE; root < TREE_NODE_SLOTS; ++root) {
        nodes[root].level = 1;
        nodes[root].pos = 0;
    }
    for (unsigned leaf = WINDOW_SIZE; leaf < LEAF_END; ++leaf) nodes[leaf].parent = NO_NODE;
    free_node = 1;
    for (unsigned i = 1; i < WINDOW_SIZE - 1; ++i) nodes[i].next = static_cast<std::uint16_t>(i + 1);
    nodes[WINDOW_SIZE - 1].next = NO_NODE;
    std::memset(bucket_heads, 0, BUCKET_COUNT * sizeof(std::uint16_t));
}

void match_insert() { insert_leaf(); }

void match_delete() { delete_leaf(); }

void match_advance() { advance_one(); }

void match_advance_by(unsigned count) {
    for (; count != 0; --count) advance_one();
}

}  // namespace archive
