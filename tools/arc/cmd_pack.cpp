// fretquill-arc pack: packs one file into a new one-member archive; the member's name is the file
// path exactly as given. The archive is replaced only when packing succeeded.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "archive/archive.hpp"
#include "archive/module_state.hpp"
#include "tools/arc/commands.hpp"

namespace arc_tool {

int pack_command(const char* archive_path, const char* file_path) {
    if (std::strlen(file_path) > archive::NAME_MAX_LEN) {
        std::fprintf(stderr, "fretquill-arc: %s: name longer than %u characters\n", file_path,
                     archive::NAME_MAX_LEN);
        return 1;
    }
    errno = 0;
    if (archive::compress_file_to_archive(archive_path, file_path) != 0) {
        const int why = errno;
        std::fprintf(stderr, "fretquill-arc: cannot pack %s into %s", file_path, archive_path);
        if (why != 0) std::fprintf(stderr, ": %s", std::strerror(why));
        std::fputc('\n', stderr);
        return 1;
    }
    return 0;
}

}  // namespace arc_tool
