// What the browser's fixed storage can hold; a library beyond these cannot be browsed as built.
#pragma once

#include <cstddef>

namespace song_build {

inline constexpr std::size_t CATEGORY_NAME_MAX = 47;  // one name between two "/"
inline constexpr std::size_t CATEGORY_PATH_MAX = 127; // a "D" record's path, every name with its "/"
inline constexpr std::size_t SONG_NAME_MAX = 80;      // an entry's 81-byte text
inline constexpr std::size_t LEVEL_ENTRIES_MAX = 400; // the one table of a level
inline constexpr std::size_t VIEWER_LINES_MAX = 400;  // lines the viewer reads; the rest is cut
inline constexpr std::size_t VIEWER_COLUMNS = 79;     // a longer line goes on in the next one

}  // namespace song_build
