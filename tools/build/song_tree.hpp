// The folder tree of song files, read and checked against the browser's limits before anything is
// written: folders are categories, the files of a folder its songs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace song_build {

struct Song {
    std::filesystem::path source;
    std::string name;  // code page 437, unique within its level
    std::string text;  // the chord sheet, code page 437
};

// A category that holds songs: one "D" record of the index, followed by its songs.
struct SongLevel {
    std::string path;  // every name followed by "/"; empty for a tree that is one folder of songs
    std::vector<Song> songs;  // sorted by name
};

struct Library {
    std::vector<SongLevel> levels;  // in index order: depth first, sub-folders sorted by name
    unsigned categories = 0;        // every folder shown as a category, inner ones too
    unsigned songs = 0;
    unsigned skipped_files = 0;     // neither a song nor a folder (hidden ones are not counted)
    std::uintmax_t bytes_in = 0;    // of the song files read
};

struct ScanReport {
    std::vector<std::string> problems;  // each one refuses the build
    std::vector<std::string> warnings;  // the build goes on
};

// Reads the tree under root. True when there are songs and no problem.
bool scan_song_tree(const std::filesystem::path& root, Library& library, ScanReport& report);

}  // namespace song_build
