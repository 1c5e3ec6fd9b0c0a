// The inputs the codec benchmark runs on: a large English text (the vim manual's *.txt files
// concatenated in name order, when the machine has them, otherwise a generated songbook of the same
// size), the demo library's songs concatenated, and 1 MB of random bytes; or the files named on the
// command line instead.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_files.hpp"

namespace bench {

struct Input {
    std::string name;
    Bytes bytes;
};

// Chord sheets: verses of chord lines over lyric lines, choruses that come back, titles that differ.
inline Bytes generated_songbook(std::size_t size) {
    static const char* const chords[] = {"Am", "C", "G", "F", "Em", "D", "D7", "E7", "Bm", "G/B"};
    static const char* const words[] = {"the", "road", "night", "river", "home", "and", "I", "walk",
                                        "down", "by", "old", "town", "you", "love", "rain", "light",
                                        "morning", "train", "carry", "me", "over", "water", "again"};
    std::uint32_t seed = 2026;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    std::string text;
    for (int song = 1; text.size() < size; ++song) {
        text += "Song " + std::to_string(song) + ": " + words[next(23)] + " " + words[next(23)] + "\n\n";
        std::string chorus = "[Chorus]\n";
        for (int line = 0; line < 4; ++line) {
            chorus += std::string(chords[next(10)]) + "        " + chords[next(10)] + "\n";
            for (int w = 0; w < 7; ++w) chorus += std::string(words[next(23)]) + (w < 6 ? " " : "\n");
        }
        for (int verse = 0; verse < 3; ++verse) {
            text += "[Verse]\n";
            for (int line = 0; line < 4; ++line) {
                text += std::string(chords[next(10)]) + "      " + chords[next(10)] + "    " + chords[next(10)] + "\n";
                for (int w = 0; w < 8; ++w) text += std::string(words[next(23)]) + (w < 7 ? " " : "\n");
            }
            text += "\n" + chorus + "\n";
        }
    }
    text.resize(size);
    return Bytes(text.begin(), text.end());
}

inline Bytes random_bytes(std::size_t size) {
    Bytes bytes(size);
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (auto& b : bytes) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        b = static_cast<unsigned char>(state >> 24);
    }
    return bytes;
}

// The regular files below dir whose names pass keep, in path order, one after another.
template <typename Keep>
Bytes concatenated_files(const std::filesystem::path& dir, bool recursive, Keep keep) {
    std::vector<std::filesystem::path> paths;
    std::error_code error;
    if (recursive) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir, error))
            if (e.is_regular_file() && keep(e.path())) paths.push_back(e.path());
    } else {
        for (const auto& e : std::filesystem::directory_iterator(dir, error))
            if (e.is_regular_file() && keep(e.path())) paths.push_back(e.path());
    }
    std::sort(paths.begin(), paths.end());
    Bytes all;
    for (const auto& p : paths) {
        const Bytes one = read_whole_file(p);
        all.insert(all.end(), one.begin(), one.end());
    }
    return all;
}

inline std::vector<Input> default_inputs(const std::filesystem::path& source_dir) {
    std::vector<Input> inputs;
    Bytes text = concatenated_files("/usr/share/vim/vim90/doc", false,
                                    [](const std::filesystem::path& p) { return p.extension() == ".txt"; });
    if (!text.empty())
        inputs.push_back({"vim90/doc/*.txt", std::move(text)});
    else
        inputs.push_back({"songbook (generated)", generated_songbook(9'500'000)});
    Bytes songs = concatenated_files(source_dir / "demo" / "songs", true,
                                     [](const std::filesystem::path&) { return true; });
    if (!songs.empty()) inputs.push_back({"demo songs", std::move(songs)});
    inputs.push_back({"random", random_bytes(1'000'000)});
    return inputs;
}

}  // namespace bench
