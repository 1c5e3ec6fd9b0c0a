// The dump command and its file-name dialog.
//
// The dump moves the expanded text to the typed name instead of copying it. The move must refuse an
// existing file: the kernel's no-replace rename where the file system has it, otherwise a hard link
// (which also refuses an existing name) and the removal of the old name; never a plain rename.
#include "browser/dump.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

bool rename_no_replace(const char* from, const char* to) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (link(from, to) != 0) return false;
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
