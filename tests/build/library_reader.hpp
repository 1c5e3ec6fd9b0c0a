// Reading a built library back the way the browser does: the index archive expanded with the
// project's own expander into its work file, the records taken apart, and each song's archive cut
// out of the data file at its offset and expanded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "tests/support/test_support.hpp"

namespace library_reader {

namespace fs = std::filesystem;

struct SongRecord {
    std::string name;
    std::int32_t offset;
    std::string text;  // the expanded song
};

struct LevelRecord {
    std::string path;
    std::vector<SongRecord> songs;
};

// Expands the one member named member of an archive held in bytes; empty, with a test failure, when
// the archive does not hold it.
inline std::string expand_member(const test_support::Bytes& archive_bytes, const char* member) {
    const fs::path cwd = fs::current_path();
    const fs::path work = cwd / "expanded";
    fs::create_directory(work);
    fs::current_path(work);
    test_support::write_file("song.lzh", archive_bytes);
    EXPECT_EQ(archive::expand_archive_file("song.lzh", member), 0);
    const test_support::Bytes text = test_support::read_file(member);
    EXPECT_TRUE(fs::exists(member)) << "no member named " << member;
    fs::current_path(cwd);
    fs::remove_all(work);
    return std::string(text.begin(), text.end());
}

inline std::uint32_t le32(const test_support::Bytes& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// The records of the library in dir, in index order. The index must hold every record well formed
// and end in "E", and the songs must lie back to back in the data file, which they fill exactly.
inline std::vector<LevelRecord> read_library(const fs::path& dir) {
    std::vector<LevelRecord> levels;
    const test_support::Bytes work = [&] {
        std::string text = expand_member(test_support::read_file(dir / "fql_1_0.idx"), "fql_1_0.$$$");
        return test_support::Bytes(text.begin(), text.end());
    }();
    const test_support::Bytes data = test_support::read_file(dir / "fql_1_0.dat");
    std::size_t at = 0;
    std::uint32_t next_offset = 0;
    while (at < work.size() && work[at] != 'E') {
        const std::uint8_t tag = work[at++];
        if (tag == 'D') {
            const std::size_t length = work.at(at);
            levels.push_back({std::string(work.begin() + at + 1, work.begin() + at + 1 + length), {}});
            at += 1 + length;
        } else if (tag == 'F' && !levels.empty()) {
            const std::uint32_t offset = le32(work, at);
            const std::size_t length = work.at(at + 4);
            SongRecord song{std::string(work.begin() + at + 5, work.begin() + at + 5 + length),
                            static_cast<std::int32_t>(offset), {}};
            at += 5 + length;
            EXPECT_EQ(offset, next_offset) << song.name;
            if (std::uint64_t{offset} + 4 > data.size() || std::uint64_t{offset} + 4 + le32(data, offset) > data.size()) {
                ADD_FAILURE() << song.name << ": offset " << offset << " beyond the data file";
                return levels;
            }
            next_offset = offset + 4 + le32(data, offset);
            song.text = expand_member(test_support::Bytes(data.begin() + offset + 4, data.begin() + next_offset),
                                      "$$TEMP$$.$$$");
            levels.back().songs.push_back(song);
        } else {
            ADD_FAILURE() << "unexpected tag " << int(tag) << " at " << at - 1;
            return levels;
        }
    }
    EXPECT_EQ(at + 1, work.size()) << "the index ends in one E";
    EXPECT_EQ(next_offset, data.size()) << "the songs fill the data file";
    return levels;
}

}  // namespace library_reader
