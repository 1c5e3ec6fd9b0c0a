// The song viewer: a song's text shown as a scrolling page over most of the screen, with the list
// selector as the pager.
#pragma once

namespace browser {

// Reads at most ITEM_CAPACITY rows of the text into the texts of item_table (which then no longer
// holds the level: callers load it again) and pages through them until Esc; returns 27. A missing
// file ends the program through the fatal box "Cant Read Song File".
int song_view(const char* file_name);

}  // namespace browser
