// archive_bench: packs and expands the same inputs with our "-lh5-" codec and with zlib (deflate at
// level 6, inflate), in one run, and prints a table of sizes and speeds.
//
// Both sides do the same work a user waits for: read the input file, code it, write the result file.
// Files live in a scratch directory (normally in the page cache), each figure is the best of several
// runs, and the expanded output is compared with the input so that a fast wrong answer cannot pass.
//
// Usage: archive_bench [FILE...]   (without files it uses a generated songbook of about 1 MiB)
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive/archive.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using Clock = std::chrono::steady_clock;

constexpr int RUNS = 5;

Bytes read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_all(const fs::path& path, const unsigned char* data, std::size_t n) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
}

// Chord sheets: verses of chord lines over lyric lines, choruses that come back, titles that differ.
Bytes songbook(std::size_t size) {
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

template <typename Work>
double best_seconds(Work work) {
    double best = 1e30;
    for (int run = 0; run < RUNS; ++run) {
        const auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

struct Result {
    std::size_t packed;
    double pack_seconds;
    double expand_seconds;
    bool intact;
};

// Our codec through its file interface; the member is named "input" in the scratch directory.
Result measure_lh5(const Bytes& original) {
    write_all("input", original.data(), original.size());
    Result r{};
    r.pack_seconds = best_seconds([] {
        if (archive::compress_file_to_archive("input.lzh", "input") != 0) std::exit(2);
    });
    r.packed = fs::file_size("input.lzh");
    fs::create_directories("out");
    fs::current_path("out");
    r.expand_seconds = best_seconds([] { archive::expand_archive_file("../input.lzh"); });
    r.intact = read_all("input") == original;
    fs::current_path("..");
    return r;
}

Result measure_zlib(const Bytes& original) {
    write_all("input", original.data(), original.size());
    Result r{};
    r.pack_seconds = best_seconds([] {
        const Bytes in = read_all("input");
        uLongf n = compressBound(in.size());
        Bytes out(n);
        if (compress2(out.data(), &n, in.data(), in.size(), 6) != Z_OK) std::exit(2);
        write_all("input.z", out.data(), n);
    });
    r.packed = fs::file_size("input.z");
    Bytes expanded;
    r.expand_seconds = best_seconds([&] {
        const Bytes in = read_all("input.z");
        expanded.assign(original.size(), 0);
        uLongf n = expanded.size();
        if (uncompress(expanded.data(), &n, in.data(), in.size()) != Z_OK) std::exit(2);
        write_all("input.out", expanded.data(), n);
    });
    r.intact = read_all("input.out") == original;
    return r;
}

void print_row(const std::string& name, std::size_t size, const char* codec, const Result& r) {
    const double mb = static_cast<double>(size) / 1e6;
    std::printf("%-24s %10zu  %-10s %10zu %7.3f %10.1f %10.1f  %s\n", name.c_str(), size, codec, r.packed,
                size ? static_cast<double>(r.packed) / static_cast<double>(size) : 0.0, mb / r.pack_seconds,
                mb / r.expand_seconds, r.intact ? "ok" : "MISMATCH");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::pair<std::string, Bytes>> inputs;
    for (int i = 1; i < argc; ++i) inputs.emplace_back(fs::path(argv[i]).filename().string(), read_all(argv[i]));
    if (inputs.empty()) inputs.emplace_back("songbook (generated)", songbook(1 << 20));

    std::string scratch = (fs::temp_directory_path() / "fretquill-bench-XXXXXX").string();
    if (!mkdtemp(scratch.data())) return 1;
    const fs::path home = fs::current_path();
    fs::current_path(scratch);

    std::printf("best of %d runs; speeds in MB/s of input, file read and write included\n\n", RUNS);
    std::printf("%-24s %10s  %-10s %10s %7s %10s %10s\n", "input", "bytes", "codec", "packed", "ratio", "pack",
                "expand");
    bool all_intact = true;
    for (const auto& [name, bytes] : inputs) {
        const Result lh5 = measure_lh5(bytes);
        const Result zlib = measure_zlib(bytes);
        print_row(name, bytes.size(), "lh5", lh5);
        print_row(name, bytes.size(), "zlib-6", zlib);
        all_intact = all_intact && lh5.intact && zlib.intact;
    }
    fs::current_path(home);
    fs::remove_all(scratch);
    return all_intact ? 0 : 1;
}
