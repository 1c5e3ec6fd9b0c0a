// Small libraries for the browser's tests, written into the current directory as the browser finds
// them: the index text record by record, packed into fql_1_0.idx as the member fql_1_0.$$$, and each
// song's text packed as the member $$TEMP$$.$$$ and appended to fql_1_0.dat behind its 4-byte
// little-endian length. Packing is the project's own, so short texts come out stored and longer,
// repetitive ones as "-lh5-".
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "archive/archive.hpp"
#include "tests/support/test_support.hpp"

namespace library_builder {

using test_support::Bytes;

inline Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A one-member archive of content, its member stored under member_name.
inline Bytes pack_as(const std::string& member_name, const Bytes& content) {
    test_support::write_file(member_name, content);
    const int result = archive::compress_file_to_archive("packing.lzh", member_name.c_str());
    EXPECT_EQ(result, 0) << "packing " << member_name;
    Bytes packed = test_support::read_file("packing.lzh");
    std::remove("packing.lzh");
    std::remove(member_name.c_str());
    return packed;
}

inline bool is_lh5(const Bytes& archive) {
    return archive.size() > 7 && std::memcmp(&archive[2], "-lh5-", 5) == 0;
}

class Library {
public:
    // Appends a song's archive to the data file; returns its offset there.
    std::int32_t add_archive(const Bytes& archive) {
        const auto offset = static_cast<std::int32_t>(data.size());
        put_le32(data, static_cast<std::uint32_t>(archive.size()));
        data.insert(data.end(), archive.begin(), archive.end());
        return offset;
    }
    std::int32_t add_song_text(const std::string& text) { return add_archive(pack_as("$$TEMP$$.$$$", bytes_of(text))); }

    Library& category(const std::string& path) {
        index.push_back('D');
        put_text(path);
        return *this;
    }
    Library& song(const std::string& name, std::int32_t offset) {
        index.push_back('F');
        put_le32(index, static_cast<std::uint32_t>(offset));
        put_text(name);
        return *this;
    }
    // A song with its text: the text goes into the data file, the record into the index.
    Library& song(const std::string& name, const std::string& text) { return song(name, add_song_text(text)); }
    Library& end() {
        index.push_back('E');
        return *this;
    }
    Library& raw(const Bytes& bytes) {
        index.insert(index.end(), bytes.begin(), bytes.end());
        return *this;
    }

    // Writes fql_1_0.dat and fql_1_0.idx into the current directory.
    void write() const {
        test_support::write_file("fql_1_0.dat", data);
        test_support::write_file("fql_1_0.idx", pack_as("fql_1_0.$$$", index));
    }
    // Writes the index as the work file itself, as if start-up had expanded it.
    void write_work_file() const { test_support::write_file("fql_1_0.$$$", index); }

    Bytes index, data;

private:
    static void put_le32(Bytes& out, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void put_text(const std::string& text) {
        index.push_back(static_cast<std::uint8_t>(text.size()));
        index.insert(index.end(), text.begin(), text.end());
    }
};

}  // namespace library_builder
