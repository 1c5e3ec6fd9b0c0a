// The song viewer.
//
// The text is read in rows of at most 79 characters, a longer line split over several rows, and
// stored in the level's table; the level's own count is left alone, since the viewer keeps its own.
// Rows 1 and 2 of the main screen stay while the pager fills the rest.
#include "browser/song_viewer.hpp"

#include <cstring>

#include "browser/browser_state.hpp"
#include "browser/file_input.hpp"
#include "browser/screens.hpp"
#include "browser/song_retrieval.hpp"
#include "textwin/cells.hpp"
#include "textwin/list_select.hpp"

namespace browser {
namespace {

constexpr std::uint16_t PAGER_FLAGS = textwin::LS_UP | textwin::LS_DOWN | textwin::LS_PGUP | textwin::LS_PGDN |
                                      textwin::LS_END | textwin::LS_HOME | textwin::LS_ESC_EXITS;

// Returns the number of rows stored; truncated is set when the text had more.
std::int16_t read_song_rows(TextReader& text, bool& truncated) {
    std::int16_t rows = 0;
    char chunk[CHUNK_CHARS + 2];
    for (std::size_t length; (length = text.read_chunk(chunk)) > 0;) {
        if (rows == ITEM_CAPACITY) {
            truncated = true;
            break;
        }
        if (chunk[length - 1] == '\n') chunk[length - 1] = '\0';
        std::memcpy(item_table[rows].text, chunk, sizeof chunk);
        ++rows;
    }
    return rows;
}

}  // namespace

int song_view(const char* file_name) {
    std::int16_t rows;
    bool truncated = false;
    {
        TextReader text(file_name);
        if (!text.is_open()) report_fatal("Cant Read Song File");
        rows = read_song_rows(text, truncated);
    }
    if (truncated) report_error(ERROR_NON_FATAL, "Too Many Lines , Song Truncated");
    textwin::clear_box(1, 3, 80, 25, 8, 15);
    std::int16_t highlighted_line = 0;
    return textwin::list_select(item_table, rows, &highlighted_line, 1, 4, 80, 24, 8, 15, 8, 9, PAGER_FLAGS, nullptr);
}

void song_view_entry(const ItemRecord& entry) {
    song_fetch(entry);
    song_view(SONG_TEXT);
    screen_draw_main();
    song_clean_up();
}

}  // namespace browser
