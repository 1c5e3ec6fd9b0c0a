// Archives built by hand for the tests: member headers with any field bent out of shape, and "-lh5-"
// streams written symbol by symbol with code lengths the test chooses. The writer follows the stream
// layout and the canonical code assignment directly, so that the expander is checked against the
// format rather than against a compressor.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/test_support.hpp"

namespace archive_builder {

using test_support::Bytes;

inline Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// ---- Members and archives ----------------------------------------------------------------------------

struct Member {
    std::string method = "-lh0-";
    std::string name = "member.txt";
    Bytes data;                           // the data as it stands in the archive (stored or packed)
    std::optional<std::uint32_t> unpacked;  // default: data.size()
    std::optional<std::uint32_t> packed;    // default: the extended headers plus data.size()
    std::vector<Bytes> extended;          // bodies of the extended headers; each gets its size bytes
    int checksum_delta = 0;               // added to the correct checksum
    std::optional<std::uint8_t> name_length;  // replaces the name length byte
    std::optional<Bytes> contents;            // the member once expanded; default: data (stored)
    std::optional<std::uint16_t> crc;         // default: the CRC-16 of the contents
};

// CRC-16 of the member's contents, bit by bit: a reference independent of the module's table.
inline std::uint16_t crc16_of(const Bytes& bytes) {
    unsigned crc = 0;
    for (std::uint8_t b : bytes) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return static_cast<std::uint16_t>(crc);
}

// The CRC that the expander will find the member's contents to have.
inline std::uint16_t true_crc(const Member& m) { return crc16_of(m.contents.value_or(m.data)); }

// A CRC field off by its lowest bit from what the contents give.
inline Member with_wrong_crc(Member m) {
    m.crc = static_cast<std::uint16_t>(true_crc(m) ^ 1);
    return m;
}

inline Member stored(const std::string& name, const Bytes& data) {
    Member m;
    m.name = name;
    m.data = data;
    return m;
}

inline Member stored(const std::string& name, const std::string& text) { return stored(name, bytes_of(text)); }

inline Member with_method(Member m, const std::string& method) {
    m.method = method;
    return m;
}

inline Member with_extended(Member m, std::vector<Bytes> extended) {
    m.extended = std::move(extended);
    return m;
}

inline void put_le(Bytes& out, std::uint32_t value, unsigned width) {
    for (unsigned i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The 2 + H header bytes of a member: the layout with the name length, the CRC, the OS id and the size
// of the first extended header after the name.
inline Bytes header_bytes_of(const Member& m) {
    std::uint32_t extended_total = 0;
    for (const Bytes& e : m.extended) extended_total += static_cast<std::uint32_t>(e.size() + 2);
    Bytes h(m.method.begin(), m.method.end());
    put_le(h, m.packed.value_or(extended_total + static_cast<std::uint32_t>(m.data.size())), 4);
    put_le(h, m.unpacked.value_or(static_cast<std::uint32_t>(m.data.size())), 4);
    put_le(h, 0, 4);
    h.push_back(0x20);
    h.push_back(0x01);
    h.push_back(m.name_length.value_or(static_cast<std::uint8_t>(m.name.size())));
    h.insert(h.end(), m.name.begin(), m.name.end());
    put_le(h, m.crc.value_or(true_crc(m)), 2);
    h.push_back(0x20);
    put_le(h, m.extended.empty() ? 0 : static_cast<std::uint32_t>(m.extended[0].size() + 2), 2);
    unsigned sum = 0;
    for (std::uint8_t b : h) sum += b;
    Bytes out{static_cast<std::uint8_t>(h.size()), static_cast<std::uint8_t>(sum + m.checksum_delta)};
    out.insert(out.end(), h.begin(), h.end());
    return out;
}

inline Bytes member_bytes(const Member& m) {
    Bytes out = header_bytes_of(m);
    for (std::size_t i = 0; i < m.extended.size(); ++i) {
        out.insert(out.end(), m.extended[i].begin(), m.extended[i].end());
        put_le(out, i + 1 < m.extended.size() ? static_cast<std::uint32_t>(m.extended[i + 1].size() + 2) : 0, 2);
    }
    out.insert(out.end(), m.data.begin(), m.data.end());
    return out;
}

inline Bytes archive_of(const std::vector<Member>& members, bool end_marker = true) {
    Bytes out;
    for (const Member& m : members) {
        Bytes b = member_bytes(m);
        out.insert(out.end(), b.begin(), b.end());
    }
    if (end_marker) out.push_back(0);
    return out;
}

// Equal bytes, or a message naming the sizes and the first byte that differs.
inline testing::AssertionResult same_bytes(const Bytes& got, const Bytes& expect) {
    if (got == expect) return testing::AssertionSuccess();
    std::size_t i = 0;
    while (i < got.size() && i < expect.size() && got[i] == expect[i]) ++i;
    auto at = [i](const Bytes& b) { return i < b.size() ? std::to_string(b[i]) : std::string("(end)"); };
    return testing::AssertionFailure() << "got " << got.size() << " bytes, expected " << expect.size()
                                       << "; first difference at " << i << ": " << at(got) << " instead of "
                                       << at(expect);
}

// ---- Bits ----------------------------------------------------------------------------------------------

// Most significant bit first; the last byte is filled with zero bits.
class BitWriter {
public:
    void put(unsigned width, std::uint32_t value) {
        for (unsigned i = width; i-- > 0;) {
            if (bits_ % 8 == 0) bytes_.push_back(0);
            if ((value >> i) & 1) bytes_.back() |= static_cast<std::uint8_t>(0x80 >> (bits_ % 8));
            ++bits_;
        }
    }
    const Bytes& bytes() const { return bytes_; }
    std::size_t bit_count() const { return bits_; }

private:
    Bytes bytes_;
    std::size_t bits_ = 0;
};

// Canonical codes: by length, then by symbol, each the next value after the previous one.
inline std::vector<std::uint32_t> canonical_codes(const std::vector<std::uint8_t>& lengths) {
    std::vector<std::uint32_t> codes(lengths.size(), 0);
    std::uint32_t next = 0;
    for (unsigned len = 1; len <= 16; ++len) {
        for (std::size_t s = 0; s < lengths.size(); ++s)
            if (lengths[s] == len) codes[s] = next++;
        next <<= 1;
    }
    return codes;
}

// ---- "-lh5-" blocks --------------------------------------------------------------------------------------

// A literal/length symbol with, for a match, its distance value (the match copies from distance + 1
// bytes back).
struct Symbol {
    unsigned code;
    unsigned distance = 0;
};
inline Symbol literal(std::uint8_t byte) { return {byte, 0}; }
inline Symbol match(unsigned length, unsigned back) { return {length + 253, back - 1}; }

inline std::vector<Symbol> literals_of(const Bytes& bytes) {
    std::vector<Symbol> out;
    for (std::uint8_t b : bytes) out.push_back(literal(b));
    return out;
}

// The bytes a symbol sequence stands for, produced the plain way.
inline Bytes expected_output(const std::vector<Symbol>& symbols) {
    Bytes out;
    for (const Symbol& s : symbols) {
        if (s.code < 256) {
            out.push_back(static_cast<std::uint8_t>(s.code));
            continue;
        }
        if (s.distance + 1 > out.size()) {
            ADD_FAILURE() << "a match reaches back before the first byte";
            return out;
        }
        const std::size_t from = out.size() - (s.distance + 1);
        for (unsigned k = 0; k < s.code - 253; ++k) out.push_back(out[from + k]);
    }
    return out;
}

// The three codes of a block; an empty length list stands for the single-code form with the value
// given beside it.
struct BlockCodes {
    std::vector<std::uint8_t> len_code;
    unsigned len_code_single = 0;
    std::vector<std::uint8_t> lit_len;
    unsigned lit_len_single = 0;
    std::vector<std::uint8_t> distance;
    unsigned distance_single = 0;
};

// Codes in which every symbol of every alphabet has a code: complete, nearly flat.
inline BlockCodes flat_codes() {
    BlockCodes c;
    c.len_code.assign(19, 5);
    for (unsigned s = 0; s < 13; ++s) c.len_code[s] = 4;  // 13/16 + 6/32 = 1
    c.lit_len.assign(510, 9);
    c.lit_len[0] = c.lit_len[1] = 8;  // 2/256 + 508/512 = 1
    c.distance.assign(14, 4);
    c.distance[0] = c.distance[1] = 3;  // 2/8 + 12/16 = 1
    return c;
}

// A length list of fields 2 and 4: a count of width bits, then 3-bit lengths (7 and up as a run of 1
// bits ended by a 0), and for field 2 the number of zeros after the third length in 2 bits.
inline void put_short_list(BitWriter& w, const std::vector<std::uint8_t>& lengths, unsigned width,
                           int run_position) {
    std::size_t n = lengths.size();
    while (n > 0 && lengths[n - 1] == 0) --n;
    w.put(width, static_cast<std::uint32_t>(n));
    for (std::size_t i = 0; i < n;) {
        const unsigned len = lengths[i++];
        if (len <= 6)
            w.put(3, len);
        else
            w.put(len - 3, (1u << (len - 3)) - 2);
        if (static_cast<int>(i) == run_position) {
            unsigned z = 0;
            while (i < 6 && lengths[i] == 0) ++i, ++z;
            w.put(2, z);
        }
    }
}

inline void put_lit_len_list(BitWriter& w, const BlockCodes& c) {
    std::size_t k = c.lit_len.size();
    while (k > 0 && c.lit_len[k - 1] == 0) --k;
    w.put(9, static_cast<std::uint32_t>(k));
    const std::vector<std::uint32_t> codes = canonical_codes(c.len_code);
    auto symbol = [&](unsigned s) {
        if (c.len_code.empty()) {
            EXPECT_EQ(s, c.len_code_single) << "the single length-code symbol cannot say this";
            return;
        }
        ASSERT_NE(c.len_code[s], 0) << "length-code symbol " << s << " has no code";
        w.put(c.len_code[s], codes[s]);
    };
    for (std::size_t i = 0; i < k;) {
        if (c.lit_len[i] != 0) {
            symbol(c.lit_len[i++] + 2u);
            continue;
        }
        std::size_t r = 0;
        while (i + r < k && c.lit_len[i + r] == 0) ++r;
        i += r;
        if (r <= 2) {
            while (r-- > 0) symbol(0);
        } else if (r <= 18) {
            symbol(1);
            w.put(4, static_cast<std::uint32_t>(r - 3));
        } else if (r == 19) {
            symbol(0);
            symbol(1);
            w.put(4, 15);
        } else {
            symbol(2);
            w.put(9, static_cast<std::uint32_t>(r - 20));
        }
    }
}

inline unsigned bit_length(unsigned d) {
    unsigned p = 0;
    while (d >> p) ++p;
    return p;
}

// One block: its header (count, the three code lists) and its symbols. count replaces the 16-bit
// symbol count written (default: the number of symbols, 65,536 written as 0).
inline void put_block(BitWriter& w, const BlockCodes& c, const std::vector<Symbol>& symbols,
                      std::optional<std::uint32_t> count = {}) {
    w.put(16, count.value_or(static_cast<std::uint32_t>(symbols.size())) & 0xFFFF);
    if (c.len_code.empty()) {
        w.put(5, 0);
        w.put(5, c.len_code_single);
    } else {
        put_short_list(w, c.len_code, 5, 3);
    }
    if (c.lit_len.empty()) {
        w.put(9, 0);
        w.put(9, c.lit_len_single);
    } else {
        put_lit_len_list(w, c);
    }
    if (c.distance.empty()) {
        w.put(4, 0);
        w.put(4, c.distance_single);
    } else {
        put_short_list(w, c.distance, 4, -1);
    }
    const std::vector<std::uint32_t> lit_codes = canonical_codes(c.lit_len);
    const std::vector<std::uint32_t> distance_codes = canonical_codes(c.distance);
    for (const Symbol& s : symbols) {
        if (c.lit_len.empty()) {
            EXPECT_EQ(s.code, c.lit_len_single) << "the single literal/length symbol cannot say this";
        } else {
            ASSERT_NE(c.lit_len[s.code], 0) << "symbol " << s.code << " has no code";
            w.put(c.lit_len[s.code], lit_codes[s.code]);
        }
        if (s.code < 256) continue;
        const unsigned p = bit_length(s.distance);
        if (c.distance.empty()) {
            EXPECT_EQ(p, c.distance_single) << "the single distance class cannot say this";
        } else {
            ASSERT_NE(c.distance[p], 0) << "distance class " << p << " has no code";
            w.put(c.distance[p], distance_codes[p]);
        }
        if (p > 1) w.put(p - 1, s.distance & ((1u << (p - 1)) - 1));
    }
}

// A complete code over the used symbols only, as flat as it can be: with 2^L >= u > 2^(L-1) used
// symbols, 2^L - u of them get L - 1 bits and the rest L. Unused symbols get 0.
inline std::vector<std::uint8_t> near_flat_lengths(const std::vector<bool>& used) {
    std::vector<std::uint8_t> lengths(used.size(), 0);
    unsigned u = 0;
    for (bool b : used) u += b;
    unsigned len = 0;
    while ((1u << len) < u) ++len;
    unsigned shorter = (1u << len) - u;
    for (std::size_t s = 0; s < used.size(); ++s) {
        if (!used[s]) continue;
        lengths[s] = static_cast<std::uint8_t>(shorter > 0 ? len - 1 : len);
        if (shorter > 0) --shorter;
    }
    return lengths;
}

// The length-code symbols that sending these literal/length lengths takes (the rules of
// put_lit_len_list).
inline std::vector<bool> len_code_symbols_for(const std::vector<std::uint8_t>& lit_len) {
    std::vector<bool> used(19, false);
    std::size_t k = lit_len.size();
    while (k > 0 && lit_len[k - 1] == 0) --k;
    for (std::size_t i = 0; i < k;) {
        if (lit_len[i] != 0) {
            used[lit_len[i++] + 2u] = true;
            continue;
        }
        std::size_t r = 0;
        while (i + r < k && lit_len[i + r] == 0) ++r;
        i += r;
        if (r <= 2) used[0] = true;
        else if (r <= 18) used[1] = true;
        else if (r == 19) used[0] = used[1] = true;
        else used[2] = true;
    }
    return used;
}

// Codes fitted to one block's symbols; an alphabet with a single symbol in use takes the single-code
// form.
inline BlockCodes codes_for(const std::vector<Symbol>& symbols) {
    std::vector<bool> lit(510, false), dist(14, false);
    for (const Symbol& s : symbols) {
        lit[s.code] = true;
        if (s.code >= 256) dist[bit_length(s.distance)] = true;
    }
    BlockCodes c;
    auto single = [](const std::vector<bool>& used, unsigned& value) {
        unsigned u = 0;
        for (std::size_t i = 0; i < used.size(); ++i)
            if (used[i]) ++u, value = static_cast<unsigned>(i);
        return u <= 1;
    };
    if (!single(lit, c.lit_len_single)) {
        c.lit_len = near_flat_lengths(lit);
        const std::vector<bool> len_used = len_code_symbols_for(c.lit_len);
        if (!single(len_used, c.len_code_single)) c.len_code = near_flat_lengths(len_used);
    }
    if (!single(dist, c.distance_single)) c.distance = near_flat_lengths(dist);
    return c;
}

// Literals and matches for the bytes: at each position the longest earlier match within 8192 bytes
// (at least 3, at most 256 long) among the last 64 positions that start with the same three bytes.
inline std::vector<Symbol> greedy_symbols(const Bytes& text) {
    std::vector<std::vector<std::uint32_t>> recent(1u << 12);
    auto key = [&](std::size_t i) {
        return ((text[i] << 8) ^ (text[i + 1] << 4) ^ text[i + 2]) & 0xFFF;
    };
    auto remember = [&](std::size_t i) {
        if (i + 2 < text.size()) recent[key(i)].push_back(static_cast<std::uint32_t>(i));
    };
    std::vector<Symbol> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t best = 0, best_from = 0;
        if (i + 2 < text.size()) {
            const auto& candidates = recent[key(i)];
            for (std::size_t c = candidates.size(), tried = 0; c-- > 0 && tried < 64; ++tried) {
                const std::size_t from = candidates[c];
                if (i - from > 8192) break;
                std::size_t len = 0;
                while (len < 256 && i + len < text.size() && text[from + len] == text[i + len]) ++len;
                if (len > best) best = len, best_from = from;
            }
        }
        if (best >= 3) {
            out.push_back(match(static_cast<unsigned>(best), static_cast<unsigned>(i - best_from)));
            for (std::size_t k = 0; k < best; ++k) remember(i + k);
            i += best;
        } else {
            out.push_back(literal(text[i]));
            remember(i++);
        }
    }
    return out;
}

// A member of method "-lh5-" whose data is the given stream, which expands to contents.
inline Member packed(const std::string& name, const Bytes& stream, const Bytes& contents) {
    Member m;
    m.method = "-lh5-";
    m.name = name;
    m.data = stream;
    m.unpacked = static_cast<std::uint32_t>(contents.size());
    m.contents = contents;
    return m;
}

// A "-lh5-" member holding the text: greedy matches, cut into blocks of at most block_symbols
// symbols, each with codes fitted to it.
inline Member packed_text(const std::string& name, const Bytes& text, std::size_t block_symbols = 4000) {
    const std::vector<Symbol> symbols = greedy_symbols(text);
    BitWriter w;
    for (std::size_t at = 0; at < symbols.size(); at += block_symbols) {
        const std::vector<Symbol> block(symbols.begin() + static_cast<long>(at),
                                        symbols.begin() + static_cast<long>(std::min(symbols.size(), at + block_symbols)));
        put_block(w, codes_for(block), block);
    }
    return packed(name, w.bytes(), text);
}

}  // namespace archive_builder
