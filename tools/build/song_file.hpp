// One song file on disk: which kind it is by its name, and its text as the browser will show it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace song_build {

enum class SongKind {
    not_a_song,
    plain,     // .txt, .tab, no extension
    chordpro,  // .cho, .chordpro, .chopro, .pro
    crd,       // ChordPro when it holds directives, else plain
};

// By the extension, in any case. A file name whose last dot is its first character (a hidden file)
// or is followed by a blank ("St. James Infirmary") has no extension.
SongKind song_kind(std::string_view file_name);

// The file name without its extension.
std::string_view song_stem(std::string_view file_name);

struct SongText {
    std::string name;         // in code page 437, as the browser lists it
    std::string text;         // the chord sheet, in code page 437
    unsigned replaced = 0;    // characters of the text and the name that became "?"
    bool text_not_utf8 = false;  // the file is in another encoding
    bool name_not_utf8 = false;  // so is its name
    std::uintmax_t bytes_read = 0;
    bool binary = false;      // holds a NUL byte, so it is no text at all (a program, a picture)
};

// Reads and converts one song; false, with errno set, when the file cannot be read. A binary file
// is read but not converted.
bool read_song(const std::filesystem::path& path, SongKind kind, SongText& song);

}  // namespace song_build
