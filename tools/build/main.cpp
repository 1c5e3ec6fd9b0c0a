// fretquill-build: turns a folder tree of chord sheets and ChordPro files into a Fretquill library.
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "tools/build/cp437_text.hpp"
#include "tools/build/library_writer.hpp"
#include "tools/build/song_tree.hpp"

namespace {

namespace fs = std::filesystem;
using namespace song_build;

constexpr const char* usage_text =
    "Usage: fretquill-build SONG_DIR [LIBRARY_DIR]\n"
    "\n"
    "Builds the Fretquill library files fql_1_0.idx and fql_1_0.dat in LIBRARY_DIR (default: the\n"
    "current directory) from the song files under SONG_DIR. Folders are categories, the files of a\n"
    "folder its songs: plain chord sheets (.txt, .tab, .crd, or no extension) and ChordPro files\n"
    "(.cho, .chordpro, .chopro, .pro, or .crd with directives). An existing library is replaced only\n"
    "by a finished one.\n"
    "\n"
    "Options:\n"
    "  --help       show this help\n"
    "  --version    show the version\n";

int usage_error(const char* why) {
    std::fprintf(stderr, "fretquill-build: %s\nTry 'fretquill-build --help'.\n", why);
    return 2;
}

void report(const char* what, const std::string& text) {
    std::fprintf(stderr, "fretquill-build: %s%s\n", what, text.c_str());
}

// Ctrl-C, a hang-up or a terminate signal only raise this flag; the build stops between two songs, so that the
// scratch folder is removed on the way out like on any other failure.
volatile std::sig_atomic_t stop_signal = 0;

void note_stop_signal(int signal_number) { stop_signal = signal_number; }

void catch_stop_signals() {
    struct sigaction action = {};
    action.sa_handler = note_stop_signal;
    sigemptyset(&action.sa_mask);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal_number, &action, nullptr);
    // Over a file size limit a write fails like on a full disk, and is handled like one, instead of
    // ending the program with its scratch folder left behind.
    std::signal(SIGXFSZ, SIG_IGN);
}

// One line, rewritten in place; only on a terminal, where it is seen and not logged.
class ProgressLine {
public:
    ProgressLine() : shown_(isatty(STDERR_FILENO) != 0) {}
    ~ProgressLine() {
        if (shown_) std::fputs("\r\x1b[K", stderr);
    }
    bool operator()(unsigned done, unsigned total, const Song& next) const {
        if (stop_signal != 0) return false;
        if (!shown_) return true;
        const std::string name = cp437_to_utf8(std::string_view(next.name).substr(0, 50));
        std::fprintf(stderr, "\r\x1b[Kpacking %u/%u %s", done + 1, total, name.c_str());
        std::fflush(stderr);
        return true;
    }

private:
    bool shown_;
};

std::string counted(std::uintmax_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "songs/./" and "songs" name one folder, and messages should show it the one way.
fs::path absolute_folder(const char* argument) {
    std::error_code error;
    fs::path path = fs::absolute(argument, error).lexically_normal();
    if (!path.has_filename() && path != path.root_path()) path = path.parent_path();
    return path;
}

bool usable_folder(const fs::path& path, const char* role) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::is_directory(status)) {
        std::fprintf(stderr, "fretquill-build: %s %s: %s\n", role, path.c_str(),
                     error ? error.message().c_str() : "not a folder");
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const char* operands[2] = {nullptr, nullptr};
    int operand_count = 0;
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (!options_done && argument[0] == '-' && argument[1] != '\0') {
            if (std::strcmp(argument, "--") == 0) {
                options_done = true;
                continue;
            }
            if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
                std::fputs(usage_text, stdout);
                return 0;
            }
            if (std::strcmp(argument, "--version") == 0) {
                std::printf("fretquill-build %s\n", FRETQUILL_VERSION);
                return 0;
            }
            return usage_error((std::string("unknown option '") + argument + "'").c_str());
        }
        if (operand_count == 2) return usage_error("too many arguments");
        operands[operand_count++] = argument;
    }
    if (operand_count == 0) return usage_error("missing SONG_DIR");

    // Absolute from here on: the packing works from a folder of its own.
    const fs::path song_dir = absolute_folder(operands[0]);
    const fs::path library_dir = absolute_folder(operands[1] ? operands[1] : ".");
    if (!usable_folder(song_dir, "SONG_DIR")) return 1;
    if (!usable_folder(library_dir, "LIBRARY_DIR")) return 1;

    catch_stop_signals();
    Library library;
    ScanReport scan;
    const bool checked = scan_song_tree(song_dir, library, scan);
    for (const std::string& warning : scan.warnings) report("warning: ", warning);
    for (const std::string& problem : scan.problems) report("", problem);
    if (!checked || stop_signal != 0) {
        std::fprintf(stderr, "fretquill-build: nothing written\n");
        return stop_signal != 0 ? 128 + stop_signal : 1;
    }

    std::uintmax_t bytes_out = 0;
    std::string failure;
    bool written;
    {
        ProgressLine progress;
        written = write_library(library, library_dir, progress, bytes_out, failure);
    }
    if (!written) {
        report("", failure);
        std::fprintf(stderr, "fretquill-build: the library in %s is unchanged\n", library_dir.c_str());
        return stop_signal != 0 ? 128 + stop_signal : 1;
    }
    std::printf("%s: %s in %s, %s skipped; %s in, %s out\n", library_dir.c_str(),
                counted(library.songs, "song", "songs").c_str(),
                counted(library.categories, "category", "categories").c_str(),
                counted(library.skipped_files, "other file", "other files").c_str(),
                counted(library.bytes_in, "byte", "bytes").c_str(), counted(bytes_out, "byte", "bytes").c_str());
    return 0;
}
