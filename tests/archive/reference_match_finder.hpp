// A reference for the match finder: the digital search tree in its plainest form, one array per
// field, the bucket of a child at 16384 + parent + 16 x byte, every step a separate function. It
// keeps its own state, so a test can run it in lockstep with the module's finder over the same input
// and demand the same (length, position) at every step: which of several equally long matches is
// reported depends on the lazily refreshed node positions, and the packed bytes depend on that.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace reference_finder {

// Leaves are window positions; an internal node stands for the prefix its children share. The
// constructor inserts the first position, and each advance() first removes the position now 8192
// bytes old, whose leaf number is about to be reused, then inserts the new one. The insertion
// leaves the match in best_len and best_pos and starts from the previous match when that was long
// enough, so steps cannot be skipped or reordered.
class Finder {
public:
    static constexpr unsigned WINDOW = 8192;
    static constexpr unsigned MAX = 256;
    // Roots share their numbers with leaves: 8200 is a leaf when used as a child, but the root of
    // byte 8 when it is a parent.
    static constexpr unsigned ROOTS = WINDOW;        // root of byte c: ROOTS + c
    static constexpr unsigned SLOTS = WINDOW + 256;  // internal nodes and roots
    static constexpr unsigned LEAVES_END = 2 * WINDOW;
    static constexpr unsigned BUCKETS = 16384;       // first bucket entry in next
    // One past the highest bucket: 16384 + 8447 + 16 x 255 = 28911.
    static constexpr unsigned NEXT = 28912;
    static constexpr std::uint16_t PENDING = 0x8000;
    static constexpr std::uint16_t NONE = 0;

    std::uint16_t best_len = 0;
    std::uint16_t best_pos = 0;
    // insert() compares up to 256 bytes without consulting this count, so near the end of the
    // input best_len can exceed it.
    std::int16_t lookahead_left = 0;

    // The input as a whole; the window is refilled from it as the compressor refills from its file.
    explicit Finder(const std::vector<std::uint8_t>& input)
        : input_(input), text_(2 * WINDOW + MAX), level_(SLOTS), kids_(SLOTS), pos_(SLOTS),
          parent_(LEAVES_END), prev_(LEAVES_END), next_(NEXT) {
        // A root stands for one byte. Level 1 also stops the climb in insert(), where best_len is
        // at least 3.
        for (unsigned root = ROOTS; root < SLOTS; ++root) level_[root] = 1;
        free_ = 1;
        // Free internal nodes are chained through next_, from 1 to 8191; the last link stays 0,
        // and node 0 is never handed out because it means NONE.
        for (unsigned i = 1; i < WINDOW - 1; ++i) next_[i] = static_cast<std::uint16_t>(i + 1);
        lookahead_left = static_cast<std::int16_t>(refill(WINDOW, WINDOW + MAX));
        cur_ = WINDOW;
        insert();
    }

    void advance() {
        --lookahead_left;
        ++cur_;
        if (cur_ == LEAVES_END) {
            // The two ranges overlap by 256 bytes, hence memmove. Stored positions are not
            // rewritten: offset() and insert() read any position at or above cur_ as lying 8192
            // lower.
            std::memmove(text_.data(), text_.data() + WINDOW, WINDOW + MAX);
            lookahead_left = static_cast<std::int16_t>(lookahead_left + static_cast<std::int16_t>(refill(WINDOW + MAX, WINDOW)));
            cur_ = WINDOW;
        }
        remove();
        insert();
    }

private:
    std::size_t refill(unsigned at, std::size_t n) {
        n = std::min(n, input_.size() - read_);
        std::copy_n(input_.begin() + static_cast<std::ptrdiff_t>(read_), n, text_.begin() + at);
        read_ += n;
        return n;
    }

    std::uint16_t offset(std::uint16_t p) const { return p >= cur_ ? static_cast<std::uint16_t>(p - WINDOW) : p; }
    // Different pairs can share a bucket: node 1 with byte 1 and node 17 with byte 0 both give
    // 16401. child() tells them apart by parent.
    static unsigned bucket(unsigned q, unsigned c) { return BUCKETS + q + 16 * c; }

    std::uint16_t child(std::uint16_t q, std::uint8_t c) {
        std::uint16_t r = next_[bucket(q, c)];
        // Node 0 ends every chain, so giving it the wanted parent stops the search there and a
        // miss returns NONE.
        parent_[0] = q;
        while (parent_[r] != q) r = next_[r];
        return r;
    }
    void add_child(std::uint16_t q, std::uint8_t c, std::uint16_t r) {
        const unsigned h = bucket(q, c);
        const std::uint16_t t = next_[h];
        next_[h] = r;
        next_[r] = t;
        prev_[t] = r;
        // The first node of a chain has its bucket index as predecessor, so replace() and unlink()
        // need no special case for the head.
        prev_[r] = static_cast<std::uint16_t>(h);
        parent_[r] = q;
        ++kids_[q];
    }
    // Only the chain links move; parents and child counts are left to the caller.
    void replace(std::uint16_t from, std::uint16_t to) {
        const std::uint16_t before = prev_[from], after = next_[from];
        prev_[to] = before;
        next_[before] = to;
        next_[to] = after;
        prev_[after] = to;
    }
    void unlink(std::uint16_t node) {
        const std::uint16_t before = prev_[node], after = next_[node];
        next_[before] = after;
        prev_[after] = before;
    }
    void split(std::uint16_t old) {
        const std::uint16_t fresh = free_;
        free_ = next_[fresh];
        kids_[fresh] = 0;
        // The new node takes over the old one's links before add_child() overwrites them. The
        // parent's child count stays the same, while the new node ends with two children.
        replace(old, fresh);
        parent_[fresh] = parent_[old];
        level_[fresh] = static_cast<std::uint8_t>(best_len);
        pos_[fresh] = cur_;
        add_child(fresh, text_[best_pos + best_len], old);
        add_child(fresh, text_[cur_ + best_len], cur_);
    }

    void insert() {
        std::uint16_t q, r;
        // Dropping the first byte of the last match leaves a known match one shorter. After length
        // 10 at position 100, the search starts at leaf 8293 with 9 bytes already matched.
        if (best_len >= 4) {
            --best_len;
            r = static_cast<std::uint16_t>((best_pos + 1) | WINDOW);
            while (parent_[r] == NONE) r = next_[r];
            q = parent_[r];
            while (level_[q] >= best_len) {
                r = q;
                q = parent_[q];
            }
            std::uint16_t t = q;
            // The shortcut skips the ancestors, so their positions are refreshed lazily: marked
            // nodes take cur_ and lose the mark, and the first unmarked internal node gets cur_
            // with the mark.
            while (pos_[t] & PENDING) {
                pos_[t] = cur_;
                t = parent_[t];
            }
            if (t < WINDOW) pos_[t] = cur_ | PENDING;
        } else {
            q = static_cast<std::uint16_t>(ROOTS + text_[cur_]);
            const std::uint8_t c = text_[cur_ + 1];
            r = child(q, c);
            if (r == NONE) {
                add_child(q, c, cur_);
                best_len = 1;
                return;
            }
            best_len = 2;
        }
        for (;;) {
            unsigned j;
            if (r >= WINDOW) {
                j = MAX;
                best_pos = r;
            } else {
                j = level_[r];
                best_pos = pos_[r] & static_cast<std::uint16_t>(~PENDING);
            }
            if (best_pos >= cur_) best_pos = static_cast<std::uint16_t>(best_pos - WINDOW);
            for (; best_len < j; ++best_len) {
                if (text_[cur_ + best_len] != text_[best_pos + best_len]) {
                    split(r);
                    return;
                }
            }
            // Only a leaf gets here, since internal levels stay below 256. Both strings agree in
            // full, so the new leaf replaces the old one.
            if (best_len >= MAX) break;
            pos_[r] = cur_;
            q = r;
            const std::uint8_t c = text_[cur_ + best_len];
            r = child(q, c);
            if (r == NONE) {
                add_child(q, c, cur_);
                return;
            }
            ++best_len;
        }
        replace(r, cur_);
        parent_[cur_] = q;
        parent_[r] = NONE;
        next_[r] = cur_;
    }

    void remove() {
        if (parent_[cur_] == NONE) return;
        unlink(cur_);
        std::uint16_t r = parent_[cur_];
        parent_[cur_] = NONE;
        // A count of 256 children wraps to 0 in eight bits, and the next decrement gives 255, so
        // the test still holds.
        if (r >= ROOTS || --kids_[r] > 1) return;
        const std::uint16_t t = offset(pos_[r] & static_cast<std::uint16_t>(~PENDING));
        std::uint16_t s = t;
        std::uint16_t q = parent_[r];
        // Before r disappears, the newest position is passed up through the marked ancestors, up
        // to and including the first unmarked internal node.
        while (pos_[q] & PENDING) {
            s = std::max(s, offset(pos_[q] & static_cast<std::uint16_t>(~PENDING)));
            pos_[q] = s | WINDOW;
            q = parent_[q];
        }
        if (q < WINDOW) {
            s = std::max(s, offset(pos_[q]));
            pos_[q] = s | WINDOW | PENDING;
        }
        // The lookup uses t, not s: s may come from an ancestor and so lie on another branch.
        const std::uint16_t only = child(r, text_[t + level_[r]]);
        unlink(only);
        replace(r, only);
        parent_[only] = parent_[r];
        parent_[r] = NONE;
        next_[r] = free_;
        free_ = r;
    }

    // Held by reference, so the input must outlive the finder.
    const std::vector<std::uint8_t>& input_;
    std::size_t read_ = 0;
    std::vector<std::uint8_t> text_, level_, kids_;
    std::vector<std::uint16_t> pos_, parent_, prev_, next_;
    std::uint16_t cur_ = 0;
    std::uint16_t free_ = 0;
};

}  // namespace reference_finder
