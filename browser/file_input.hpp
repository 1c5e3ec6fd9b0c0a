// Reading the library's files without stdio: a descriptor and a fixed buffer of the reader's own,
// so that a level load, which scans the whole work file at every level change, costs a handful of
// system calls and no allocation. RawReader gives the bytes as they are; TextReader reads a song
// text the way the library's texts are meant: carriage returns dropped and a Ctrl-Z byte ending it.
// Both close their file when they go out of scope.
#pragma once

#include <cstddef>
#include <cstdint>

namespace browser {

class RawReader {
public:
    explicit RawReader(const char* path);
    ~RawReader();
    RawReader(const RawReader&) = delete;
    RawReader& operator=(const RawReader&) = delete;

    bool is_open() const { return fd_ >= 0; }
    // The next byte, or -1 at the end of the file (or on a read error).
    int get() {
        if (next_ == end_ && !refill()) return -1;
        return buffer_[next_++];
    }
    // Reads up to count bytes; returns how many came.
    std::size_t read(void* dest, std::size_t count);
    // A 4-byte little-endian signed number; false when the file ends first.
    bool read_le32(std::int32_t& value);
    // Passes over count bytes; false when the file ends first.
    bool skip(std::size_t count);
    // Moves to offset from the start of the file; false when the offset is negative or the seek fails.
    bool seek(std::int64_t offset);

private:
    bool refill();

    static constexpr std::size_t BUFFER_SIZE = 32768;
    int fd_;
    std::size_t next_ = 0, end_ = 0;
    std::uint8_t buffer_[BUFFER_SIZE];
};

// The longest chunk of a song text: a row of the viewer.
inline constexpr std::size_t CHUNK_CHARS = 79;

class TextReader {
public:
    explicit TextReader(const char* path) : raw_(path) {}
    bool is_open() const { return raw_.is_open(); }

    // The next chunk of the text into dest (CHUNK_CHARS + 2 bytes): the characters up to and
    // including a newline, or CHUNK_CHARS of them when the line is longer. A line of exactly
    // CHUNK_CHARS characters takes its newline along, so it is one chunk and not one and an empty
    // one. A NUL follows; the result is the number of bytes stored, 0 at the end of the text.
    std::size_t read_chunk(char* dest);

private:
    int get();  // the next byte of the text, -1 at its end

    RawReader raw_;
    int held_ = -1;  // a byte read ahead and not yet taken
    bool ended_ = false;
};

}  // namespace browser
