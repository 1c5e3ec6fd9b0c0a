// archive_bench: our "-lh5-" codec against zlib (deflate 6 and 9, inflate) and libdeflate (6 and 12,
// when the build found it), on the same inputs in one run, in memory and file to file.
//
// In memory each codec turns a buffer into a buffer; file to file each does what a user waits for:
// read the input file, code it, write the result file (ours through compress_file_to_archive and
// expand_archive_file, the peers with one fread and one fwrite of the whole file). Files live in a
// scratch directory, normally in the page cache. Every figure is the median of several runs, and
// every result is compared with the input, so that a fast wrong answer cannot pass.
//
// Usage: archive_bench [--runs N] [FILE...]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "bench/bench_inputs.hpp"
#include "bench/lh5_codec.hpp"
#include "bench/median_timer.hpp"
#include "bench/peer_codecs.hpp"

namespace {

namespace fs = std::filesystem;
using bench::Bytes;

struct Figures {
    std::string codec;
    std::size_t packed = 0;
    double pack_memory = 0, expand_memory = 0, pack_file = 0, expand_file = 0;  // seconds
    bool intact = true;
};

void require_intact(bool intact, const std::string& codec, const std::string& what) {
    if (intact) return;
    std::fprintf(stderr, "archive_bench: %s gave back different bytes %s\n", codec.c_str(), what.c_str());
    std::exit(1);
}

Figures measure_lh5(const Bytes& input, int runs) {
    Figures f{"lh5"};
    bench::Lh5Packed packed;
    f.pack_memory = bench::median_seconds(runs, [&] { packed = bench::lh5_pack(input); });
    f.packed = packed.data.size();
    Bytes expanded;
    f.expand_memory = bench::median_seconds(runs, [&] { expanded = bench::lh5_expand(packed, input.size()); });
    require_intact(expanded == input, f.codec, "in memory");

    bench::write_whole_file("input", input.data(), input.size());
    f.pack_file = bench::median_seconds(runs, [] {
        if (archive::compress_file_to_archive("input.lzh", "input") != 0) std::exit(2);
    });
    fs::current_path("out");
    f.expand_file = bench::median_seconds(runs, [] {
        if (archive::expand_archive_file("../input.lzh") != 0) std::exit(2);
    });
    require_intact(bench::read_whole_file("input") == input, f.codec, "file to file");
    fs::remove("input");
    fs::current_path("..");
    return f;
}

Figures measure_peer(const bench::PeerCodec& peer, const Bytes& input, int runs) {
    Figures f{peer.name};
    Bytes packed;
    f.pack_memory = bench::median_seconds(runs, [&] { packed = peer.pack(input); });
    f.packed = packed.size();
    Bytes expanded;
    f.expand_memory = bench::median_seconds(runs, [&] { expanded = peer.expand(packed, input.size()); });
    require_intact(expanded == input, f.codec, "in memory");

    bench::write_whole_file("input", input.data(), input.size());
    f.pack_file = bench::median_seconds(runs, [&] {
        const Bytes in = bench::read_whole_file("input");
        const Bytes out = peer.pack(in);
        bench::write_whole_file("input.z", out.data(), out.size());
    });
    f.expand_file = bench::median_seconds(runs, [&] {
        const Bytes in = bench::read_whole_file("input.z");
        const Bytes out = peer.expand(in, input.size());
        bench::write_whole_file("out/input", out.data(), out.size());
    });
    require_intact(bench::read_whole_file("out/input") == input, f.codec, "file to file");
    fs::remove("out/input");
    return f;
}

double mb_per_s(std::size_t bytes, double seconds) { return seconds > 0 ? static_cast<double>(bytes) / 1e6 / seconds : 0; }

void print_input(const bench::Input& input, const std::vector<Figures>& rows) {
    const std::size_t n = input.bytes.size();
    std::printf("\n%s: %zu bytes\n", input.name.c_str(), n);
    std::printf("  %-14s %10s %6s   %9s %9s   %9s %9s\n", "codec", "packed", "ratio", "pack", "expand", "pack",
                "expand");
    std::printf("  %-14s %10s %6s   %19s   %19s\n", "", "", "", "in memory, MB/s", "file to file, MB/s");
    for (const Figures& r : rows)
        std::printf("  %-14s %10zu %6.3f   %9.1f %9.1f   %9.1f %9.1f\n", r.codec.c_str(), r.packed,
                    n ? static_cast<double>(r.packed) / static_cast<double>(n) : 0.0, mb_per_s(n, r.pack_memory),
                    mb_per_s(n, r.expand_memory), mb_per_s(n, r.pack_file), mb_per_s(n, r.expand_file));
    const Figures& ours = rows.front();
    std::printf("  ours / peer, speed (above 1: ours is faster) and size (below 1: ours is smaller)\n");
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const Figures& p = rows[i];
        std::printf("  %-14s %10.3f %6s   %9.2f %9.2f   %9.2f %9.2f\n", p.codec.c_str(),
                    p.packed ? static_cast<double>(ours.packed) / static_cast<double>(p.packed) : 0.0, "",
                    p.pack_memory / ours.pack_memory, p.expand_memory / ours.expand_memory,
                    p.pack_file / ours.pack_file, p.expand_file / ours.expand_file);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 7;
    std::vector<bench::Input> inputs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
            continue;
        }
        const fs::path path = fs::absolute(argv[i]);
        inputs.push_back({path.filename().string(), bench::read_whole_file(path)});
    }
    if (inputs.empty()) inputs = bench::default_inputs(FRETQUILL_SOURCE_DIR);

    std::string scratch = (fs::temp_directory_path() / "fretquill-bench-XXXXXX").string();
    if (!mkdtemp(scratch.data())) return 1;
    const fs::path home = fs::current_path();
    fs::current_path(scratch);
    fs::create_directory("out");

    std::printf("archive_bench: medians of %d runs; speeds in MB/s of unpacked bytes\n", runs);
    const auto peers = bench::peer_codecs();
    for (const auto& input : inputs) {
        std::vector<Figures> rows{measure_lh5(input.bytes, runs)};
        for (const auto& peer : peers) rows.push_back(measure_peer(peer, input.bytes, runs));
        print_input(input, rows);
        std::fflush(stdout);
    }
    fs::current_path(home);
    fs::remove_all(scratch);
    return 0;
}
