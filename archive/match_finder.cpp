// The match finder's tree. Positions stored in nodes are window positions 8192..16383; a position at
// or above cur_pos belongs to the previous pass over the window, whose bytes now sit 8192 lower.
//
// Node positions are refreshed lazily: POS_PENDING marks a value not yet passed on to the parent,
// and insertion and deletion carry it up over short stretches instead of walking to the root. The
// order of every link update and the choice of the recorded position decide which of several equally
// long matches is reported, so that order is kept exactly; the tree arrays are read through local
// pointers so that the compiler can keep them in registers across the loops.
#include "archive/match_finder.hpp"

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

inline unsigned bucket_of(unsigned q, unsigned c) { return HASH_BASE + q + 16 * c; }

// The window offset of a stored position.
inline std::uint16_t window_offset(std::uint16_t position) {
    return position >= cur_pos ? static_cast<std::uint16_t>(position - WINDOW_SIZE) : position;
}

// Puts node to in node from's place in its hash chain.
inline void chain_replace(std::uint16_t from, std::uint16_t to) {
    std::uint16_t* next = node_next;
    std::uint16_t* prev = node_prev;
    std::uint16_t before = prev[from];
    std::uint16_t after = next[from];
    prev[to] = before;
    next[before] = to;
    next[to] = after;
    prev[after] = to;  // the scratch slot 0 when from ended its chain
}

inline void chain_unlink(std::uint16_t node) {
    std::uint16_t before = node_prev[node];
    std::uint16_t after = node_next[node];
    node_next[before] = after;
    node_prev[after] = before;
}

}  // namespace

void match_alloc() {
    if (dict_text) return;
    dict_text = zeroed_array<std::uint8_t>(DICT_TEXT_BYTES);
    node_level = zeroed_array<std::uint8_t>(TREE_NODE_SLOTS);
    node_kids = zeroed_array<std::uint8_t>(TREE_NODE_SLOTS);
    node_pos = zeroed_array<std::uint16_t>(TREE_NODE_SLOTS);
    node_parent = zeroed_array<std::uint16_t>(LEAF_END);
    node_prev = zeroed_array<std::uint16_t>(LEAF_END);
    node_next = zeroed_array<std::uint16_t>(NEXT_ENTRIES);
}

void match_init() {
    for (unsigned root = ROOT_BASE; root < TREE_NODE_SLOTS; ++root) {
        node_level[root] = 1;
        node_pos[root] = 0;
    }
    for (unsigned leaf = WINDOW_SIZE; leaf < LEAF_END; ++leaf) node_parent[leaf] = NO_NODE;
    free_node = 1;
    for (unsigned i = 1; i < WINDOW_SIZE - 1; ++i) node_next[i] = static_cast<std::uint16_t>(i + 1);
    node_next[WINDOW_SIZE - 1] = NO_NODE;
    std::memset(node_next + HASH_BASE, 0, (NEXT_ENTRIES - HASH_BASE) * sizeof(std::uint16_t));
}

std::uint16_t tree_child(std::uint16_t q, std::uint8_t c) {
    const std::uint16_t* next = node_next;
    const std::uint16_t* parent = node_parent;
    std::uint16_t r = next[bucket_of(q, c)];
    node_parent[0] = q;  // sentinel: the walk stops at NO_NODE at the latest
    while (parent[r] != q) r = next[r];
    return r;
}

void tree_add_child(std::uint16_t q, std::uint8_t c, std::uint16_t r) {
    unsigned h = bucket_of(q, c);
    std::uint16_t t = node_next[h];
    node_next[h] = r;
    node_next[r] = t;
    node_prev[t] = r;
    node_prev[r] = static_cast<std::uint16_t>(h);
    node_parent[r] = q;
    ++node_kids[q];
}

void tree_split(std::uint16_t old) {
    std::uint16_t fresh = free_node;
    free_node = node_next[fresh];
    node_kids[fresh] = 0;
    chain_replace(old, fresh);
    node_parent[fresh] = node_parent[old];
    node_level[fresh] = static_cast<std::uint8_t>(best_len);
    node_pos[fresh] = cur_pos;
    tree_add_child(fresh, dict_text[best_pos + best_len], old);
    tree_add_child(fresh, dict_text[cur_pos + best_len], cur_pos);
}

void match_insert() {
    const std::uint8_t* text = dict_text;
    std::uint16_t* parent = node_parent;
    std::uint16_t* pos = node_pos;
    const std::uint16_t here = cur_pos;
    std::uint16_t q;
    std::uint16_t r;
    unsigned len = best_len;

    if (len >= 4) {
        // The new string agrees with the one after the previous match for at least len - 1 bytes:
        // start from that string's leaf (or its replacement) and climb to the right depth.
        --len;
        r = static_cast<std::uint16_t>((best_pos + 1) | WINDOW_SIZE);
        while (parent[r] == NO_NODE) r = node_next[r];
        q = parent[r];
        while (node_level[q] >= len) {
            r = q;
            q = parent[q];
        }
        std::uint16_t t = q;
        while (pos[t] & POS_PENDING) {
            pos[t] = here;
            t = parent[t];
        }
        if (t < WINDOW_SIZE) pos[t] = here | POS_PENDING;
    } else {
        q = static_cast<std::uint16_t>(ROOT_BASE + text[here]);
        std::uint8_t c = text[here + 1];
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
            depth = node_level[r];
            from = pos[r] & static_cast<std::uint16_t>(~POS_PENDING);
        }
        if (from >= here) from = static_cast<std::uint16_t>(from - WINDOW_SIZE);
        best_pos = from;
        const std::uint8_t* old = text + from;
        while (len < depth) {
            if (cur[len] != old[len]) {
                best_len = static_cast<std::uint16_t>(len);
                tree_split(r);
                return;
            }
            ++len;
        }
        if (len >= MATCH_MAX) break;
        pos[r] = here;
        q = r;
        std::uint8_t c = cur[len];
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
    parent[here] = q;
    parent[r] = NO_NODE;
    node_next[r] = here;
}

void match_delete() {
    std::uint16_t* parent = node_parent;
    std::uint16_t* pos = node_pos;
    const std::uint16_t here = cur_pos;
    if (parent[here] == NO_NODE) return;
    chain_unlink(here);
    std::uint16_t r = parent[here];
    parent[here] = NO_NODE;
    if (r >= ROOT_BASE) return;
    if (--node_kids[r] > 1) return;

    // r is left with one child and goes; first pass its position on upward.
    std::uint16_t t = window_offset(pos[r] & static_cast<std::uint16_t>(~POS_PENDING));
    std::uint16_t s = t;
    std::uint16_t q = parent[r];
    std::uint16_t u;
    while ((u = pos[q]) & POS_PENDING) {
        u = window_offset(u & static_cast<std::uint16_t>(~POS_PENDING));
        if (u > s) s = u;
        pos[q] = s | WINDOW_SIZE;
        q = parent[q];
    }
    if (q < WINDOW_SIZE) {
        u = window_offset(pos[q]);
        if (u > s) s = u;
        pos[q] = s | WINDOW_SIZE | POS_PENDING;
    }

    std::uint16_t child = tree_child(r, dict_text[t + node_level[r]]);
    chain_unlink(child);
    chain_replace(r, child);
    parent[child] = parent[r];
    parent[r] = NO_NODE;
    node_next[r] = free_node;
    free_node = r;
}

void match_advance() {
    --lookahead_left;
    ++cur_pos;
    if (cur_pos == LEAF_END) {
        std::memmove(dict_text, dict_text + WINDOW_SIZE, WINDOW_SIZE + MATCH_MAX);
        std::size_t got = read_with_crc(dict_text + WINDOW_SIZE + MATCH_MAX, WINDOW_SIZE, src_stream);
        lookahead_left = static_cast<std::int16_t>(lookahead_left + static_cast<std::int16_t>(got));
        cur_pos = WINDOW_SIZE;
    }
    match_delete();
    match_insert();
}

}  // namespace archive
