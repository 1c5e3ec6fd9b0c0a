/*
 * Copies files to and from strings through binary C streams, so no byte is translated.
 */
#include "tools/build/whole_file.hpp"

#include <cerrno>

namespace song_build {

bool read_whole_file(const std::filesystem::path& path, std::string& bytes) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    bytes.clear();
    char chunk[8192];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) != 0) bytes.append(chunk, got);
    if (std::ferror(file.get())) {
        // A stream error need not set errno; EIO keeps the reason from being zero.
        if (errno == 0) errno = EIO;
        return false;
    }
    return true;
}

bool write_whole_file(const std::filesystem::path& path, const std::string& bytes) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    // Closing comes first so it happens even after a short write, and it reports failed flushes;
    // release() prevents a second close.
    return std::fclose(file.release()) == 0 && written;
}

}  // namespace song_build
