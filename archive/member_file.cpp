// Member files are opened by walking the name one directory at a time with openat, each directory
// relative to the one before it and refused when it is a symbolic link: a path handed to fopen
// whole would follow any link on its way. The file itself is not followed either, so a link left in
// the directory under a member's name cannot send the member's bytes elsewhere. The file itself is created without truncation first, so
// that it can be compared with the archive before a single byte of it is lost.
#include "archive/member_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "archive/module_state.hpp"

namespace archive {
namespace {

// A directory or file descriptor that is closed when it goes out of scope; AT_FDCWD is not owned.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    int get() const { return fd_; }
    void reset(int fd) {
        if (fd_ >= 0) close(fd_);
        fd_ = fd;
    }
    int release() {
        const int fd = fd_;
        fd_ = AT_FDCWD;
        return fd;
    }

private:
    int fd_;
};

bool is_archive_being_read(int fd) {
    if (!arc_stream) return false;
    struct stat member_info, archive_info;
    if (fstat(fd, &member_info) != 0 || fstat(fileno(arc_stream), &archive_info) != 0) return true;
    return member_info.st_dev == archive_info.st_dev && member_info.st_ino == archive_info.st_ino;
}

}  // namespace

bool name_stays_in_current_directory(const char* name) {
    if (name[0] == '/') return false;
    for (const char* part = name;;) {
        const char* end = std::strchr(part, '/');
        const std::size_t length = end ? static_cast<std::size_t>(end - part) : std::strlen(part);
        if (length == 2 && part[0] == '.' && part[1] == '.') return false;
        if (!end) return true;
        part = end + 1;
    }
}

std::FILE* member_file_create(const char* name) {
    if (!name_stays_in_current_directory(name) || std::strlen(name) > NAME_MAX_LEN) return nullptr;
    Descriptor directory(AT_FDCWD);
    const char* part = name;
    for (const char* slash; (slash = std::strchr(part, '/')) != nullptr; part = slash + 1) {
        const std::size_t length = static_cast<std::size_t>(slash - part);
        if (length == 0) continue;  // "a//b" names the same file as "a/b"
        char directory_name[NAME_MAX_LEN + 1];
        std::memcpy(directory_name, part, length);
        directory_name[length] = '\0';
        const int next = openat(directory.get(), directory_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) return nullptr;
        directory.reset(next);
    }
    if (*part == '\0') return nullptr;  // a name ending in "/" names a directory

    Descriptor file(openat(directory.get(), part, O_WRONLY | O_CREAT | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (file.get() < 0 || is_archive_being_read(file.get())) return nullptr;
    struct stat info;
    if (fstat(file.get(), &info) != 0) return nullptr;
    // What "wb" would do: empty a regular file; devices and pipes have nothing to empty.
    if (S_ISREG(info.st_mode) && ftruncate(file.get(), 0) != 0) return nullptr;
    std::FILE* stream = fdopen(file.get(), "wb");
    if (stream) file.release();
    return stream;
}

}  // namespace archive
