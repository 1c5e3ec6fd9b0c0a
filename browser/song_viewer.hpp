// The song viewer: a song's text shown as a scrolling page over most of the screen, with the list
// selector as the pager.
#pragma once

#include "browser/browser_state.hpp"

namespace browser {

// Reads at most ITEM_CAPACITY rows of the text into the texts of item_table (which then no longer
// holds the level: callers load it again) and pages through them until Esc; returns 27. A missing
// file ends the program through the fatal box "Cant Read Song File".
int song_view(const char* file_name);

// The view operation of a song entry up to its clean-up: the song fetched and paged through until
// Esc, the main screen drawn again, both temporary files deleted. The table is left to be reloaded.
void song_view_entry(const ItemRecord& entry);

}  // namespace browser
