// The dump command and its file-name dialog.
//
// The dump moves the expanded text to the typed name instead of copying it. The move must refuse an
// existing file: the kernel's no-replace rename where the file system has it, otherwise a hard link
// (which also refuses an existing name) and the removal of the old name; never a plain rename. A
// name on another file system gets a copy into a newly made file.
#include "browser/dump.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "browser/file_input.hpp"
#include "browser/file_output.hpp"
#include "browser/screens.hpp"
#include "browser/song_retrieval.hpp"
#include "textwin/cells.hpp"
#include "textwin/line_edit.hpp"
#include "textwin/window.hpp"

namespace browser {

std::int16_t prompt_file_name(const char* title, char* buffer, std::int16_t max_len) {
    std::memset(buffer, ' ', static_cast<std::size_t>(max_len));
    buffer[max_len] = '\0';
    textwin::draw_window(nullptr, 20, 8, 60, 13, title);
    char prompt[48];
    std::snprintf(prompt, sizeof prompt, "Enter File Name ( Max %d Chars )", max_len);
    textwin::put_text_at(22, 10, prompt, 15, 0);
    textwin::put_text_at(22, 12, "File - ", 15, 0);
    return textwin::edit_line(29, 12, max_len, 15, 0, buffer, "") == 13 ? 0 : -1;
}

namespace {

// A name on another file system cannot be reached by a rename: the text is copied into a file made
// for it alone (never one that exists), which is removed again if the copy fails.
bool copy_no_replace(const char* from, const char* to) {
    RawReader in(from);
    if (!in.is_open()) return false;
    const int out = ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) return false;
    bool copied = true;
    std::uint8_t chunk[8192];
    for (std::size_t got; copied && (got = in.read(chunk, sizeof chunk)) > 0;) copied = write_all(out, chunk, got);
    if (::close(out) != 0) copied = false;
    if (!copied) unlink(to);
    return copied;
}

}  // namespace

bool rename_no_replace(const char* from, const char* to) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    int why = errno;
    if (why == EINVAL || why == ENOSYS) {  // no such rename here; a hard link refuses a taken name too
        if (link(from, to) == 0) {
            unlink(from);
            return true;
        }
        why = errno;
    }
    if (why != EXDEV || !copy_no_replace(from, to)) return false;
    unlink(from);
    return true;
}

void dump_song(const ItemRecord& entry) {
    char name[DUMP_NAME_MAX + 1];
    if (prompt_file_name("Dump File", name, DUMP_NAME_MAX) != 0) return;
    for (std::size_t end = std::strlen(name); end > 0 && name[end - 1] == ' ';) name[--end] = '\0';
    song_fetch(entry);
    const bool saved = name[0] != '\0' && rename_no_replace(SONG_TEXT, name);
    song_clean_up();
    if (!saved) report_error(ERROR_NON_FATAL, "Cant Save Dump File");
}

}  // namespace browser
