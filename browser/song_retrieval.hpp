// A song's way out of the data file: its archive copied into SONG_ARCHIVE, expanded into SONG_TEXT,
// used by the view, print or dump command, and both files deleted again before the next key.
#pragma once

#include "browser/browser_state.hpp"

namespace browser {

// Copies the archive of the song entry (its offset is used) out of the data file into temp_name.
// Returns only when it was copied; otherwise ends the program through the fatal box.
void song_copy_out(const ItemRecord& entry, const char* temp_name);

// The first half of every song operation: copy out and expand. Afterwards SONG_TEXT holds the song's
// text, or is missing when the archive has no member of that name (members of any other name are
// never written). A SONG_TEXT left from an earlier run is deleted first, so it can never stand in
// for the song asked for.
void song_fetch(const ItemRecord& entry);

// The last half: deletes both temporary files.
void song_clean_up();

}  // namespace browser
