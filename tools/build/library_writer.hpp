// Writing a checked song tree as the two files the browser opens: the index archive fql_1_0.idx and
// the song data file fql_1_0.dat.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "tools/build/song_tree.hpp"

namespace song_build {

inline constexpr const char* INDEX_ARCHIVE_NAME = "fql_1_0.idx";
inline constexpr const char* DATA_FILE_NAME = "fql_1_0.dat";

// Told before each song is packed: how many are done, of how many, and which comes next. Returning
// false stops the build there, as a failure.
using PackProgress = std::function<bool(unsigned done, unsigned total, const Song& next)>;

// Builds both files in a scratch folder inside library_dir and then puts them in place. On failure
// (false, with the reason in error) library_dir holds exactly what it held before.
bool write_library(const Library& library, const std::filesystem::path& library_dir,
                   const PackProgress& progress, std::uintmax_t& bytes_out, std::string& error);

}  // namespace song_build
