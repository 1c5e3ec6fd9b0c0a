// fretquill-arc unpack: every member of the archive into the current directory.
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "archive/archive.hpp"
#include "archive/member_header.hpp"
#include "tools/arc/archive_path.hpp"
#include "tools/arc/commands.hpp"

namespace arc_tool {
namespace {

// When a member's file cannot be created the module waits for another name on standard input. At a
// terminal the person typing needs to know that, so the tool says so first and then reads the line
// the usual way.
std::size_t prompt_for_name(char* dest, std::size_t max_chars) {
    std::fprintf(stderr, "fretquill-arc: cannot create the file for member \"%s\".\n"
                         "Type another name, or an empty line to skip the member: ",
                 archive::member_name());
    std::fflush(stderr);
    archive::set_line_reader(nullptr);
    const std::size_t kept = archive::stdin_read_line(dest, max_chars);
    archive::set_line_reader(prompt_for_name);
    return kept;
}

}  // namespace

int unpack_command(const char* archive_path) {
    if (!archive_path_usable(archive_path)) return 1;
    if (isatty(STDIN_FILENO)) archive::set_line_reader(prompt_for_name);
    if (archive::expand_archive_file(archive_path) != 0) {
        report_cannot_open(archive_path, errno);
        return 1;
    }
    return 0;
}

}  // namespace arc_tool
