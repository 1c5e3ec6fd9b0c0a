// Start-up order matters to the user: the display is checked before anything is drawn, the About
// box is on the screen (shown at once, not at the next key wait) while a large index expands, and a
// refusal is printed only after the terminal is given back, so that it stays readable.
//
// The archive module's two ways into the console are wired here: a replacement member name is
// typed on the screen, and a fatal message first gives the terminal back. The index archive may
// write only the work file: a member of any other name is passed over.
#include "browser/startup.hpp"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "archive/archive.hpp"
#include "browser/browser_state.hpp"
#include "browser/browsing_loop.hpp"
#include "browser/index_loader.hpp"
#include "browser/screens.hpp"
#include "textwin/cells.hpp"
#include "textwin/console.hpp"
#include "textwin/window.hpp"

namespace browser {
namespace {

// A signal that ends the program (Ctrl-C, a kill, a closed terminal) leaves no files of ours behind:
// the work file, and a song operation's temporary files. Only unlink, which a signal handler may call.
void remove_own_files_on_signal() {
    unlink(WORK_FILE);
    if (song_files_in_use) {
        unlink(SONG_ARCHIVE);
        unlink(SONG_TEXT);
    }
}

}  // namespace

void browser_set_window_styles() {
    textwin::style_set_default(textwin::FRAME_BLANK, textwin::SHADOW_HALF, textwin::TITLE_CENTRE, 9, 15, 15, 0);
    textwin::style_set(error_style, textwin::FRAME_BLANK, textwin::SHADOW_HALF, textwin::TITLE_CENTRE, 12, 14, 15, 0);
}

void browser_start() {
    current_path[0] = '\0';
    browse_flags = 0x7F3;
    selected_index = 0;
    in_folder_level = 1;

    archive::set_line_reader(textwin::console_read_line);
    archive::set_before_fatal_message(textwin::console_restore);
    textwin::console_set_signal_cleanup(remove_own_files_on_signal);
    // A print spooler that goes away must show as a failed write, not end the program.
    signal(SIGPIPE, SIG_IGN);

    textwin::video_init();
    textwin::cursor_hide();
    browser_set_window_styles();
    textwin::clear_box(1, 1, 80, 25, 8, 0);
    screen_show_about();
    textwin::console_show();

    // A work file left by an earlier run must not stand in for an index that holds none.
    std::remove(WORK_FILE);
    if (archive::expand_archive_file(INDEX_ARCHIVE, WORK_FILE) != 0) {
        textwin::console_restore();
        std::fputs("\n Error - cant open index file .\n", stdout);
        std::exit(0);
    }
    wait_for_any_key();
}

void browser_show_first_level() {
    screen_draw_main();
    index_load_level(current_path);
    screen_show_count(item_count);
}

void browser_main() {
    browser_start();
    browser_show_first_level();
    browser_loop();
}

}  // namespace browser
