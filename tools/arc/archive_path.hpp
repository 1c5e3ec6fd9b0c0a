// Telling the user why an archive cannot be read, the same way for every subcommand.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace arc_tool {

inline void report_cannot_open(const char* path, int error) {
    std::fprintf(stderr, "fretquill-arc: cannot open %s: %s\n", path, std::strerror(error));
}

// False, after saying why on standard error, when path is missing or names a directory (which the
// stream library would open and then read as an empty, damaged archive).
inline bool archive_path_usable(const char* path) {
    struct stat info;
    if (stat(path, &info) != 0) {
        report_cannot_open(path, errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        report_cannot_open(path, EISDIR);
        return false;
    }
    return true;
}

}  // namespace arc_tool
