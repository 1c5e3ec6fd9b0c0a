// make_song_tree: writes a folder tree of generated chord sheets for the browser benchmark, in the
// layout the library builder reads: two levels of categories, songs in the second.
//
// Usage: make_song_tree DIR [SONGS]   (SONGS defaults to 10000: 20 categories x 20 sub-categories,
// and the songs shared out among the 400 sub-categories). Everything is generated from a fixed seed,
// so the same arguments always give the same tree.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_inputs.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int CATEGORIES = 20;
constexpr int SUB_CATEGORIES = 20;

const char* const GENRES[CATEGORIES] = {"Blues", "Bluegrass", "Celtic", "Country", "Folk", "Gospel", "Hymns",
                                        "Jazz Standards", "Latin", "Pop", "Protest Songs", "Reggae", "Rock",
                                        "Sea Shanties", "Singer-Songwriter", "Soul", "Spirituals", "Swing",
                                        "Waltzes", "Work Songs"};
const char* const WORDS[] = {"River", "Morning", "Lonesome", "Highway", "Golden", "Rain", "Mountain", "Blue",
                             "Train", "Harbour", "Winter", "Rose", "Midnight", "Shadow", "Prairie", "Lantern",
                             "Whisky", "Sparrow", "Silver", "Cotton", "Thunder", "Meadow", "Ferry", "Ember"};
constexpr unsigned WORD_COUNT = sizeof WORDS / sizeof WORDS[0];

std::string song_name(unsigned n) {
    // Three words and a number: distinct for every n, and of the length of real titles.
    return std::string(WORDS[n % WORD_COUNT]) + " " + WORDS[(n / WORD_COUNT) % WORD_COUNT] + " " +
           WORDS[(n / 7 + 3) % WORD_COUNT] + " No. " + std::to_string(n + 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: make_song_tree DIR [SONGS]\n");
        return 2;
    }
    const fs::path root = argv[1];
    const long songs = argc == 3 ? std::atol(argv[2]) : 10000;
    if (songs < 1) return 2;
    // One long songbook, cut into songs of 1 to 3 KiB: chord lines over lyric lines, choruses.
    const bench::Bytes text = bench::generated_songbook(static_cast<std::size_t>(songs) * 2100 + 4096);
    std::size_t at = 0;
    for (long n = 0; n < songs; ++n) {
        const long folder = n % (CATEGORIES * SUB_CATEGORIES);
        const fs::path dir = root / GENRES[folder / SUB_CATEGORIES] /
                             ("Book " + std::to_string(folder % SUB_CATEGORIES + 1));
        fs::create_directories(dir);
        const std::size_t size = 1024 + static_cast<std::size_t>(n * 7919 % 2048);
        std::ofstream out(dir / (song_name(static_cast<unsigned>(n)) + ".txt"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(text.data() + at), static_cast<std::streamsize>(size));
        at += size;
        if (!out) {
            std::perror(argv[1]);
            return 1;
        }
    }
    std::printf("%ld songs in %d categories of %d under %s\n", songs, CATEGORIES, SUB_CATEGORIES, root.c_str());
    return 0;
}
