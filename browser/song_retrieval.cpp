// Song retrieval.
//
// The data file holds, at each song's offset, a 4-byte little-endian length and the song's one-member
// archive. The copy goes through a fixed buffer, so a song of any size needs no more memory than
// that; the data file is opened and closed by each copy, never held between operations.
#include "browser/song_retrieval.hpp"

#include <algorithm>
#include <cstdio>

#include "archive/archive.hpp"
#include "browser/file_input.hpp"
#include "browser/file_output.hpp"
#include "browser/screens.hpp"

namespace browser {
namespace {

constexpr std::size_t COPY_CHUNK = 8192;

enum class Copy { done, bad_data, cant_write };

Copy copy_song_archive(RawReader& data, std::int32_t offset, RawWriter& out) {
    // A length with bit 31 set is negative and copies nothing, like a length of 0.
    std::int32_t left;
    if (!data.seek(offset) || !data.read_le32(left)) return Copy::bad_data;
    std::uint8_t chunk[COPY_CHUNK];
    while (left > 0) {
        const std::size_t want = std::min(static_cast<std::size_t>(left), COPY_CHUNK);
        const std::size_t got = data.read(chunk, want);
        if (got == 0) return Copy::bad_data;  // the data file ends inside the song
        if (!out.write(chunk, got)) return Copy::cant_write;
        left -= static_cast<std::int32_t>(got);
    }
    return out.close() ? Copy::done : Copy::cant_write;
}

}  // namespace

void song_copy_out(const ItemRecord& entry, const char* temp_name) {
    Copy outcome;
    {
        RawReader data(DATA_FILE);
        if (!data.is_open()) report_fatal("Cant Open Library Data File");
        RawWriter out(temp_name);
        if (!out.is_open()) report_fatal("Cant Create Song File");
        outcome = copy_song_archive(data, entry.offset, out);
    }
    if (outcome == Copy::bad_data) report_fatal("Invalid Library Data File");
    if (outcome == Copy::cant_write) report_fatal("Cant Create Song File");
}

void song_fetch(const ItemRecord& entry) {
    song_files_in_use = 1;
    std::remove(SONG_TEXT);
    song_copy_out(entry, SONG_ARCHIVE);
    archive::expand_archive_file(SONG_ARCHIVE, SONG_TEXT);
}

void song_clean_up() {
    std::remove(SONG_ARCHIVE);
    std::remove(SONG_TEXT);
    song_files_in_use = 0;
}

}  // namespace browser
