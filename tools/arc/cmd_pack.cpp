#include <cstdio>

#include "tools/arc/commands.hpp"

namespace arc_tool {

int pack_command(const char* archive_path, const char* file_path) {
    (void)archive_path; (void)file_path;
    std::fputs("fretquill-arc: 'pack' is not available yet\n", stderr);
    return 1;
}

}  // namespace arc_tool
