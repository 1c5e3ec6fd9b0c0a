// Writing without stdio: whole blocks to a descriptor, and a file created for writing as raw bytes
// that is closed when it goes out of scope.
#pragma once

#include <cstddef>

namespace browser {

// Writes all count bytes, going on after a partial write or an interrupted one; false on failure.
bool write_all(int fd, const void* bytes, std::size_t count);

class RawWriter {
public:
    explicit RawWriter(const char* path);  // created, or emptied when it exists
    ~RawWriter() { close(); }
    RawWriter(const RawWriter&) = delete;
    RawWriter& operator=(const RawWriter&) = delete;

    bool is_open() const { return fd_ >= 0; }
    bool write(const void* bytes, std::size_t count) { return write_all(fd_, bytes, count); }
    bool close();  // false when the close reports a failed write

private:
    int fd_;
};

}  // namespace browser
