// Shared by the packing tests: inputs of known character, packing them in the scratch directory, and
// reading back the fields of the one member of the archive produced.
#pragma once

#include <cstdint>
#include <string>

#include "archive/archive.hpp"
#include "archive/crc_io.hpp"
#include "tests/support/test_support.hpp"

namespace pack_helpers {

using test_support::Bytes;

inline Bytes run_of(std::size_t n, std::uint8_t value) { return Bytes(n, value); }

// Bytes that do not compress: a fixed-seed generator, so every run sees the same input.
inline Bytes random_bytes(std::size_t n, std::uint32_t seed = 12345) {
    Bytes b(n);
    for (auto& byte : b) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
    return b;
}

// Text with repetition at many distances, like the chord sheets of a song library.
inline Bytes song_text(std::size_t n, std::uint32_t seed = 7) {
    static const char* const words[] = {"Am", "G", "C", "F", "Em", "D7", "love", "road", "night", "river",
                                        "home", "the", "and", "you", "I", "walk", "down", "by", "old", "town"};
    Bytes b;
    while (b.size() < n) {
        seed = seed * 1664525u + 1013904223u;
        const char* w = words[(seed >> 16) % 20];
        b.insert(b.end(), w, w + std::char_traits<char>::length(w));
        b.push_back((seed >> 8) % 9 == 0 ? '\n' : ' ');
    }
    b.resize(n);
    return b;
}

inline std::uint16_t crc16_of(const Bytes& bytes) {
    archive::crc16_table_init();
    archive::running_crc = 0;
    archive::crc16_update_block(bytes.data(), bytes.size());
    return archive::running_crc;
}

// The one member of an archive, read with the header layout that the packer writes.
struct Member {
    unsigned header_length = 0;
    unsigned checksum = 0;
    unsigned byte_sum = 0;  // of the header_length header bytes
    std::string method;
    std::uint32_t packed = 0;
    std::uint32_t unpacked = 0;
    Bytes fixed_13_to_18;
    std::string name;
    std::uint16_t crc = 0;
    Bytes trailer;  // os_id and extended header size
    Bytes data;
    bool ends_with_marker = false;  // exactly one zero byte after the data, then nothing
};

inline std::uint32_t le(const Bytes& b, std::size_t at, unsigned width) {
    std::uint32_t v = 0;
    for (unsigned i = width; i-- > 0;) v = (v << 8) | b[at + i];
    return v;
}

inline Member parse_member(const Bytes& a) {
    Member m;
    if (a.size() < 2) return m;
    m.header_length = a[0];
    m.checksum = a[1];
    const std::size_t h = m.header_length;
    if (a.size() < 2 + h || h < 25) return m;
    for (std::size_t i = 0; i < h; ++i) m.byte_sum += a[2 + i];
    m.byte_sum &= 0xFF;
    m.method.assign(a.begin() + 2, a.begin() + 7);
    m.packed = le(a, 7, 4);
    m.unpacked = le(a, 11, 4);
    m.fixed_13_to_18.assign(a.begin() + 15, a.begin() + 21);
    const unsigned n = a[21];
    m.name.assign(a.begin() + 22, a.begin() + 22 + n);
    m.crc = static_cast<std::uint16_t>(le(a, 2 + h - 5, 2));
    m.trailer.assign(a.begin() + 2 + h - 3, a.begin() + 2 + h);
    const std::size_t data_at = 2 + h;
    if (a.size() < data_at + m.packed) return m;
    m.data.assign(a.begin() + data_at, a.begin() + data_at + m.packed);
    m.ends_with_marker = a.size() == data_at + m.packed + 1 && a.back() == 0;
    return m;
}

// Writes input under name in the current (scratch) directory and packs it into "out.lzh".
inline Bytes pack_bytes(const Bytes& input, const std::string& name = "song.txt") {
    test_support::write_file(name, input);
    if (archive::compress_file_to_archive("out.lzh", name.c_str()) != 0) return {};
    return test_support::read_file("out.lzh");
}

}  // namespace pack_helpers
