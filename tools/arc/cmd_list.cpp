// fretquill-arc list: one line per member, read from the headers alone.
#include <cerrno>
#include <cstdio>

#include "archive/crc_io.hpp"
#include "archive/member_header.hpp"
#include "archive/member_listing.hpp"
#include "archive/module_state.hpp"
#include "tools/arc/archive_path.hpp"
#include "tools/arc/commands.hpp"

namespace arc_tool {

// Walks the archive through the shared archive::arc_stream: each pass reads a header, prints its
// line, then skips the packed data so that the next read starts at the following member.
int list_command(const char* archive_path) {
    if (!archive_path_usable(archive_path)) return 1;
    archive::arc_stream = std::fopen(archive_path, "rb");
    if (!archive::arc_stream) {
        report_cannot_open(archive_path, errno);
        return 1;
    }
    archive::crc16_table_init();
    while (archive::member_header_read()) {
        archive::member_list_line();
        archive::member_skip_data();
    }
    std::fclose(archive::arc_stream);
    // The pointer is shared module state, so it must not outlive the closed stream.
    archive::arc_stream = nullptr;
    return 0;
}

}  // namespace arc_tool
