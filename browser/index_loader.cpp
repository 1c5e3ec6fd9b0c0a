// The index loader.
//
// The work file is a flat run of records: "D" a category path that holds songs, "F" a song of the
// nearest "D" before it (offset, name), "E" the end. A level is found by one pass over them: paths
// that extend the wanted one give its sub-categories, a path equal to it gives its songs.
//
// The scan goes through a fixed buffer and passes over the songs of other categories without
// looking at their bytes, so a level of a large library loads in far less than a frame. Problems
// are only noted during the scan; the boxes come once the file is closed.
//
// Category names longer than CATEGORY_NAME_MAX cannot be held and are refused as a damaged index
// (a cut name would no longer lead to its own level); song names longer than a record's text are
// cut, which loses nothing since a song is found by its offset.
#include "browser/index_loader.hpp"

#include <algorithm>
#include <cstring>

#include "browser/browser_state.hpp"
#include "browser/file_input.hpp"
#include "browser/screens.hpp"

namespace browser {
namespace {

constexpr std::size_t CATEGORY_NAME_MAX = 47;
constexpr std::size_t SONG_NAME_MAX = sizeof(ItemRecord::text) - 1;
constexpr int TEXT_MAX = 127;  // length bytes are signed: 128 and above are a text cut short

enum class Scan { complete, invalid };

// Whether an entry of the level had no room in the table.
struct LevelScan {
    Scan outcome;
    bool entries_lost;
};

// The length byte and the text after it, NUL-terminated; -1 when the text is cut short.
int read_text(RawReader& in, char (&text)[PATH_CAPACITY]) {
    const int length = in.get();
    if (length < 0 || length > TEXT_MAX) return -1;
    if (in.read(text, static_cast<std::size_t>(length)) < static_cast<std::size_t>(length)) return -1;
    text[length] = '\0';
    return length;
}

// Passes over a length byte and its text; false when the text is cut short.
bool skip_text(RawReader& in) {
    const int length = in.get();
    return length >= 0 && length <= TEXT_MAX && in.skip(static_cast<std::size_t>(length));
}

// Appends the sub-category name unless it is there already; names are kept where first met. False
// when a new name finds the table full.
bool add_category(const char* name, std::size_t length, std::int16_t& last_found) {
    // Records of one branch usually come together, so the last name found is tried first.
    auto matches = [&](std::int16_t i) {
        return std::strncmp(item_table[i].text, name, length) == 0 && item_table[i].text[length] == '\0';
    };
    if (last_found >= 0 && last_found < item_count && matches(last_found)) return true;
    for (std::int16_t i = 0; i < item_count; ++i)
        if (matches(i)) {
            last_found = i;
            return true;
        }
    if (item_count == ITEM_CAPACITY) return false;
    std::memcpy(item_table[item_count].text, name, length);
    item_table[item_count].text[length] = '\0';
    last_found = item_count++;
    return true;
}

// After the "D" record of the level itself: its songs, up to the next "D" or the "E".
LevelScan collect_songs(RawReader& in) {
    bool lost = false;
    for (;;) {
        const int tag = in.get();
        if (tag == 'D' || tag == 'E') return {Scan::complete, lost};
        if (tag < 0) return {Scan::invalid, lost};
        if (tag != 'F') continue;  // stray bytes between song records are passed over
        std::int32_t offset;
        char name[PATH_CAPACITY];
        if (!in.read_le32(offset) || read_text(in, name) < 0) return {Scan::invalid, lost};
        if (item_count == ITEM_CAPACITY) {
            lost = true;  // the rest is still read, so that a damaged index is still told
            continue;
        }
        ItemRecord& entry = item_table[item_count++];
        const std::size_t kept = std::min(std::strlen(name), SONG_NAME_MAX);
        std::memcpy(entry.text, name, kept);
        entry.text[kept] = '\0';
        entry.offset = offset;
    }
}

// A full table does not stop the scan: a later "D" record of the level itself still makes it a song
// level, and damage further on is still found.
LevelScan scan_level(RawReader& in, const char* path) {
    const std::size_t path_length = std::strlen(path);
    std::int16_t last_found = -1;
    bool lost = false;
    for (;;) {
        switch (in.get()) {
            case 'D': {
                char text[PATH_CAPACITY];
                if (read_text(in, text) < 0) return {Scan::invalid, lost};
                if (std::strcmp(text, path) == 0) {
                    // The level is a category of songs: what was gathered so far is dropped.
                    item_count = 0;
                    in_folder_level = 0;
                    return collect_songs(in);
                }
                if (std::strncmp(text, path, path_length) != 0) break;  // another branch
                const char* name = text + path_length;
                const char* slash = std::strchr(name, '/');
                if (!slash || static_cast<std::size_t>(slash - name) > CATEGORY_NAME_MAX) return {Scan::invalid, lost};
                if (!add_category(name, static_cast<std::size_t>(slash - name), last_found)) lost = true;
                break;
            }
            case 'F':
                if (!in.skip(4) || !skip_text(in)) return {Scan::invalid, lost};
                break;
            case 'E':
                return {Scan::complete, lost};
            default:  // an unknown tag, or the end of the file before "E"
                return {Scan::invalid, lost};
        }
    }
}

// Ascending by text as unsigned bytes; entries of equal text keep their index order.
void sort_level() {
    std::int16_t order[ITEM_CAPACITY];
    for (std::int16_t i = 0; i < item_count; ++i) order[i] = i;
    std::sort(order, order + item_count, [](std::int16_t a, std::int16_t b) {
        const int by_text = std::strcmp(item_table[a].text, item_table[b].text);
        return by_text < 0 || (by_text == 0 && a < b);
    });
    ItemRecord sorted[ITEM_CAPACITY];
    for (std::int16_t i = 0; i < item_count; ++i) sorted[i] = item_table[order[i]];
    std::memcpy(item_table, sorted, sizeof(ItemRecord) * static_cast<std::size_t>(item_count));
}

}  // namespace

void index_load_level(const char* path) {
    item_count = 0;
    LevelScan scan;
    {
        RawReader in(WORK_FILE);
        if (!in.is_open()) report_fatal("Cant Open Library Index");
        scan = scan_level(in, path);
    }
    if (scan.outcome == Scan::invalid) report_fatal("Invalid Library Index");
    if (path[0] != '\0') sort_level();
    if (scan.entries_lost) report_error(ERROR_NON_FATAL, "Too Many Items");
}

}  // namespace browser
