// The Alt commands and the selector hook that runs them.
//
// After a command the screen is put back as the selector left it: the main screen, the level loaded
// again where a song operation overwrote the table, the count, and the page from the selector's own
// first entry, so the same entry stays highlighted. The level title is not redrawn: the title bar
// shows the frame title until the next level change.
#include "browser/commands.hpp"

#include "browser/browser_state.hpp"
#include "browser/dump.hpp"
#include "browser/index_loader.hpp"
#include "browser/printer.hpp"
#include "browser/screens.hpp"
#include "browser/song_retrieval.hpp"
#include "browser/song_viewer.hpp"
#include "textwin/cells.hpp"
#include "textwin/console.hpp"

namespace browser {
namespace {

void restore_list(std::int16_t top_offset, bool reload_level) {
    if (reload_level) index_load_level(current_path);
    screen_show_count(item_count);
    // A box met while the level loaded has drawn the page from the first entry: cleared first.
    textwin::clear_box(LIST_LEFT, LIST_TOP, LIST_RIGHT, LIST_BOTTOM, LIST_BG, LIST_FG);
    screen_draw_list_page(top_offset);
}

void view_song(const ItemRecord& entry, std::int16_t top_offset) {
    song_view_entry(entry);
    restore_list(top_offset, true);
}

void print_song(const ItemRecord& entry, std::int16_t top_offset) {
    song_fetch(entry);
    if (print_text_file(SONG_TEXT) != 0) report_error(ERROR_NON_FATAL, "Error While Printing");
    screen_draw_main();
    song_clean_up();
    restore_list(top_offset, true);
}

void show_about(std::int16_t top_offset) {
    screen_show_about();
    wait_for_any_key();
    screen_draw_main();
    restore_list(top_offset, false);  // the table still holds the level
}

bool is_song_command(std::uint8_t code) { return code == ALT_P || code == ALT_D || code == ALT_V; }

}  // namespace

void browser_hotkeys(std::int16_t* selected, std::int16_t* top_offset, std::uint8_t* key) {
    if (*key != 0) return;  // ordinary keys are the selector's
    const std::uint8_t code = static_cast<std::uint8_t>(textwin::console_read_key());
    *key = code;
    if (!is_song_command(code) && code != ALT_A && code != ALT_X) {
        // Not ours: the selector sees the start of an extended key again and reads the code itself.
        textwin::console_unread_key(code);
        *key = 0;
        return;
    }
    if (code == ALT_A) return show_about(*top_offset);
    if (code == ALT_X) browser_exit();
    // The song commands: only where an entry is highlighted, and it is a song.
    const int highlighted = *top_offset + *selected;
    if (in_folder_level != 0 || highlighted < 0 || highlighted >= item_count) return;
    const ItemRecord entry = item_table[highlighted];  // a copy: the viewer overwrites the table
    if (code == ALT_V) {
        view_song(entry, *top_offset);
    } else if (code == ALT_P) {
        print_song(entry, *top_offset);
    } else {
        dump_song(entry);
        screen_draw_main();
        restore_list(*top_offset, true);
    }
}

}  // namespace browser
