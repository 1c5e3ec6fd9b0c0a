// Whole-file reads and writes for the benchmarks, one fread or fwrite of the whole buffer, so that
// every codec in a comparison pays the same for its files.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace bench {

using Bytes = std::vector<unsigned char>;

inline Bytes read_whole_file(const std::filesystem::path& path) {
    Bytes bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    std::error_code ignored;
    bytes.resize(static_cast<std::size_t>(std::filesystem::file_size(path, ignored)));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    return bytes;
}

inline void write_whole_file(const std::filesystem::path& path, const unsigned char* data, std::size_t n) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(data, 1, n, f) != n || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::exit(2);
    }
}

}  // namespace bench
