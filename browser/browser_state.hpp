// Everything the browser remembers for the whole run, in one place: the one table that holds the
// level shown (or the lines of the song in the viewer), which level that is, which entry is
// highlighted, the browsing list's flags and the error box's style. Also the fixed file names.
//
// The table serves both the levels and the viewer, so every song operation reloads the level after.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>

#include "textwin/item_record.hpp"
#include "textwin/window.hpp"

namespace browser {

using textwin::ItemRecord;

inline constexpr std::int16_t ITEM_CAPACITY = 400;
inline constexpr std::size_t PATH_CAPACITY = 256;

inline constexpr char INDEX_ARCHIVE[] = "fql_1_0.idx";
inline constexpr char WORK_FILE[] = "fql_1_0.$$$";   // the expanded index, read at every level change
inline constexpr char DATA_FILE[] = "fql_1_0.dat";
inline constexpr char SONG_ARCHIVE[] = "$$TEMP$$.$$";  // one song's archive, copied out of the data file
inline constexpr char SONG_TEXT[] = "$$TEMP$$.$$$";    // its expanded text

inline ItemRecord item_table[ITEM_CAPACITY];
inline std::int16_t item_count;

// Empty for the top level, otherwise category names from the top down, each followed by "/".
inline char current_path[PATH_CAPACITY];
inline std::uint8_t in_folder_level;  // 1: the level lists categories; 0: it lists songs
inline std::int16_t selected_index;   // absolute, between two runs of the selector
inline std::uint16_t browse_flags;

inline textwin::WindowStyle error_style;

// Set while a song operation has its two temporary files on disk; read by the signal clean-up.
inline volatile std::sig_atomic_t song_files_in_use;

// The level title is written in full, so a long path runs on past the list window's title bar,
// over the keys window and the row below; set while such a title is on the screen.
inline bool level_title_ran_past_bar;

}  // namespace browser
