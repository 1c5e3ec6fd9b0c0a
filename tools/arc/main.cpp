// fretquill-arc: pack, unpack and list the one-member archives that a Fretquill library is made of.
#include <cstdio>
#include <cstring>

#include "tools/arc/commands.hpp"

namespace {

// Picks a subcommand from the first argument, checks the argument count and passes the paths on;
// the subcommand's result becomes the exit status. Usage errors exit with 2, apart from the 1 a
// failed subcommand returns.
constexpr const char* usage_text =
    "Usage: fretquill-arc COMMAND ARCHIVE [FILE]\n"
    "\n"
    "Commands:\n"
    "  unpack ARCHIVE      expand every member of ARCHIVE into the current directory\n"
    "  list ARCHIVE        list the members of ARCHIVE: name, size, packed size, ratio, CRC, method\n"
    "  pack ARCHIVE FILE   pack FILE into a new one-member archive ARCHIVE (replacing it)\n"
    "\n"
    "Options:\n"
    "  --help              show this help\n"
    "  --version           show the version\n";

int usage_error(const char* why) {
    std::fprintf(stderr, "fretquill-arc: %s\nTry 'fretquill-arc --help'.\n", why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage_error("missing command");
    const char* command = argv[1];
    // Options count only in first place: "list --help" has argc 3 and takes "--help" as the
    // archive path.
    if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0) {
        std::fputs(usage_text, stdout);
        return 0;
    }
    if (std::strcmp(command, "--version") == 0) {
        std::printf("fretquill-arc %s\n", FRETQUILL_VERSION);
        return 0;
    }
    if (std::strcmp(command, "unpack") == 0 || std::strcmp(command, "list") == 0) {
        // argc includes the program name and the command, so one ARCHIVE makes 3.
        if (argc != 3) return usage_error("expected exactly one ARCHIVE");
        // Only "unpack" and "list" get here, so the first letter tells them apart.
        return command[0] == 'u' ? arc_tool::unpack_command(argv[2]) : arc_tool::list_command(argv[2]);
    }
    if (std::strcmp(command, "pack") == 0) {
        if (argc != 4) return usage_error("expected ARCHIVE and FILE");
        return arc_tool::pack_command(argv[2], argv[3]);
    }
    return usage_error("unknown command");
}
