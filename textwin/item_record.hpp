// One entry of a library level, or one line of a song in the viewer: a text of at most 80
// characters and its NUL, then the song's offset in the data file (set only for songs). The list
// selector steps through an array of them at the record's packed size.
#pragma once

#include <cstdint>

namespace textwin {

#pragma pack(push, 1)
struct ItemRecord {
    char text[81];
    std::int32_t offset;
};
#pragma pack(pop)

static_assert(sizeof(ItemRecord) == 85, "records are stepped through at a stride of 85 bytes");

}  // namespace textwin
