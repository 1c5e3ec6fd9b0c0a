#include <cstdio>

#include "tools/arc/commands.hpp"

namespace arc_tool {

int list_command(const char* archive_path) {
    (void)archive_path;
    std::fputs("fretquill-arc: 'list' is not available yet\n", stderr);
    return 1;
}

}  // namespace arc_tool
