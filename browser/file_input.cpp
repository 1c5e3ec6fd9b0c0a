// The raw and the text reader. Reads go straight to the descriptor in buffer-sized blocks, and a
// skip within the buffer costs nothing. The descriptor is opened close-on-exec, so the print spooler
// never inherits it.
#include "browser/file_input.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace browser {

// A directory opens for reading too, but holds no bytes to read: it counts as a file that is not there.
RawReader::RawReader(const char* path) : fd_(::open(path, O_RDONLY | O_CLOEXEC)) {
    struct stat status;
    if (fd_ >= 0 && fstat(fd_, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(fd_);
        fd_ = -1;
    }
}

RawReader::~RawReader() {
    if (fd_ >= 0) ::close(fd_);
}

bool RawReader::refill() {
    if (fd_ < 0) return false;
    ssize_t got;
    do got = ::read(fd_, buffer_, BUFFER_SIZE);
    while (got < 0 && errno == EINTR);
    next_ = 0;
    end_ = got > 0 ? static_cast<std::size_t>(got) : 0;
    return end_ > 0;
}

std::size_t RawReader::read(void* dest, std::size_t count) {
    auto* out = static_cast<std::uint8_t*>(dest);
    std::size_t done = 0;
    while (done < count) {
        if (next_ == end_ && !refill()) break;
        std::size_t n = end_ - next_;
        if (n > count - done) n = count - done;
        std::memcpy(out + done, buffer_ + next_, n);
        next_ += n;
        done += n;
    }
    return done;
}

bool RawReader::read_le32(std::int32_t& value) {
    std::uint8_t bytes[4];
    if (read(bytes, 4) < 4) return false;
    value = static_cast<std::int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                      static_cast<std::uint32_t>(bytes[3]) << 24);
    return true;
}

bool RawReader::skip(std::size_t count) {
    while (count > 0) {
        if (next_ == end_ && !refill()) return false;
        std::size_t n = end_ - next_;
        if (n > count) n = count;
        next_ += n;
        count -= n;
    }
    return true;
}

bool RawReader::seek(std::int64_t offset) {
    if (fd_ < 0 || offset < 0) return false;
    next_ = end_ = 0;
    return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

int TextReader::get() {
    if (held_ >= 0) {
        int c = held_;
        held_ = -1;
        return c;
    }
    if (ended_) return -1;
    for (;;) {
        int c = raw_.get();
        if (c == '\r') continue;
        if (c == 0x1A || c < 0) {  // Ctrl-Z ends the text even when more bytes follow
            ended_ = true;
            return -1;
        }
        return c;
    }
}

std::size_t TextReader::read_chunk(char* dest) {
    std::size_t n = 0;
    while (n < CHUNK_CHARS) {
        int c = get();
        if (c < 0) break;
        dest[n++] = static_cast<char>(c);
        if (c == '\n') {
            dest[n] = '\0';
            return n;
        }
    }
    if (n == CHUNK_CHARS) {
        int c = get();
        if (c == '\n') dest[n++] = '\n';
        else held_ = c;
    }
    dest[n] = '\0';
    return n;
}

}  // namespace browser
