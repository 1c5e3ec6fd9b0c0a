// The browsing loop's passes: the selector on the level, then what its Enter or Esc asks for.
//
// Which level is shown is current_path alone; in_folder_level follows it (the loader clears it for a
// song level, Esc sets it, since the parent of any level lists categories). The selector's own
// highlight survives in selected_index, which is how a viewed song comes back highlighted.
#include "browser/browsing_loop.hpp"

#include <cstring>

#include "browser/browser_state.hpp"
#include "browser/commands.hpp"
#include "browser/index_loader.hpp"
#include "browser/screens.hpp"
#include "browser/song_viewer.hpp"
#include "textwin/cells.hpp"
#include "textwin/list_select.hpp"

namespace browser {
namespace {

constexpr std::uint8_t HIGHLIGHT_BG = 15, HIGHLIGHT_FG = 9;

void show_new_level() {
    textwin::clear_box(LIST_LEFT, LIST_TOP, LIST_RIGHT, LIST_BOTTOM, LIST_BG, LIST_FG);
    index_load_level(current_path);
    screen_show_level_title(current_path);
    screen_show_count(item_count);
    selected_index = 0;
}

void enter_category() {
    // The path only ever names a prefix of a path in the index, so it stays far below its capacity;
    // the bound keeps it so whatever the table holds.
    const std::size_t used = std::strlen(current_path);
    const std::size_t name_length = strnlen(item_table[selected_index].text, sizeof(ItemRecord::text));
    if (used + name_length + 1 >= PATH_CAPACITY) return;
    std::memcpy(current_path + used, item_table[selected_index].text, name_length);
    current_path[used + name_length] = '/';
    current_path[used + name_length + 1] = '\0';
    show_new_level();
}

void view_selected_song() {
    song_view_entry(ItemRecord(item_table[selected_index]));  // a copy: the viewer overwrites the table
    index_load_level(current_path);
    screen_draw_list_page(0);
    screen_show_level_title(current_path);
    screen_show_count(item_count);
}

void climb() {
    // The top level: nothing changes, not even the highlight. An index may make the top level itself
    // a song level, whose songs must stay songs.
    if (current_path[0] == '\0') return;
    in_folder_level = 1;  // the parent of any level lists categories
    // Back from the character before the final "/" to the "/" before it, or to the start.
    int position = static_cast<int>(std::strlen(current_path)) - 2;
    while (position > 0 && current_path[position] != '/') --position;
    current_path[position > 0 ? position + 1 : 0] = '\0';
    show_new_level();
}

}  // namespace

void browser_loop_pass() {
    const int key = textwin::list_select(item_table, item_count, &selected_index, LIST_LEFT, LIST_TOP, LIST_RIGHT,
                                         LIST_BOTTOM, LIST_BG, LIST_FG, HIGHLIGHT_BG, HIGHLIGHT_FG, browse_flags,
                                         browser_hotkeys);
    if (key == 13) {
        if (item_count == 0 || selected_index < 0) return;  // nothing is highlighted on an empty level
        if (in_folder_level != 0) enter_category();
        else view_selected_song();
    } else if (key == 27) {
        climb();
    }
}

void browser_loop() {
    for (;;) browser_loop_pass();
}

}  // namespace browser
