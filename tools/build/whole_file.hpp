// Whole-file reads and writes for the builder, whose texts and song archives are a few kilobytes each.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace song_build {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Replaces bytes with the file's contents; false, with errno set, when it cannot be read.
bool read_whole_file(const std::filesystem::path& path, std::string& bytes);

// Creates or empties the file and writes bytes to it; false when a write or the close fails.
bool write_whole_file(const std::filesystem::path& path, const std::string& bytes);

}  // namespace song_build
