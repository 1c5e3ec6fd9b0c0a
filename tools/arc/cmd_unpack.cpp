#include <cstdio>

#include "tools/arc/commands.hpp"

namespace arc_tool {

int unpack_command(const char* archive_path) {
    (void)archive_path;
    std::fputs("fretquill-arc: 'unpack' is not available yet\n", stderr);
    return 1;
}

}  // namespace arc_tool
