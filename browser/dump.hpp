// Saving a song as a text file under a name the user types.
#pragma once

#include <cstdint>

#include "browser/browser_state.hpp"

namespace browser {

inline constexpr std::int16_t DUMP_NAME_MAX = 30;

// The dialog that asks for a file name: a field of max_len characters, filled into buffer (which
// holds max_len + 1 bytes) with blanks after what was typed. 0 when confirmed with Enter, -1 when
// left any other way (Esc, Up, Down).
std::int16_t prompt_file_name(const char* title, char* buffer, std::int16_t max_len);

// Asks for the name and saves the song's text under it. An existing file of that name is never
// replaced; a dump that saves nothing, for that or any other reason, says so in the non-fatal box
// "Cant Save Dump File". A cancelled dialog saves nothing and says nothing. The caller redraws.
void dump_song(const ItemRecord& entry);

// Moves the file from to the name to unless a file of that name exists, in one step, so that no
// file can appear under that name between a check and the move (across file systems: a copy into a
// file that did not exist, then the removal of from). False when nothing was moved.
bool rename_no_replace(const char* from, const char* to);

}  // namespace browser
