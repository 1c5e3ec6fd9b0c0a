// libFuzzer target for the archive builder: every input is packed with compress_file_to_archive and
// expanded again with expand_archive_file; anything but the same bytes back, a crash or a sanitizer
// report is a finding. So is a fatal_exit, since neither side may refuse an archive the builder made.
//
// Raw fuzz bytes rarely compress, so an input whose first byte is odd is read as a recipe instead:
// runs of literal bytes and copies from up to 64 KiB back, which grows into text with matches at every
// distance, long runs, window slides and several blocks. An even first byte packs the bytes as they are.
//
// The builder's window and the expander's buffers carry over from one member to the next; both are
// cleared before each input so that a finding reproduces from its input alone.
//
// Each input is packed and expanded inside a private scratch directory, removed at exit. The harness
// goes into it for one input at a time and comes back out: libFuzzer writes its own files relative
// to the directory it started in (with -jobs, the fuzz-N.log of every job), and those must outlive
// the scratch directory.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "archive/module_state.hpp"

namespace {

namespace fs = std::filesystem;

std::string home_dir, scratch_dir;
constexpr std::size_t GROWN_MAX = 256 * 1024;

std::vector<std::uint8_t> grow_from_recipe(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> out;
    std::size_t i = 1;
    while (i < size && out.size() < GROWN_MAX) {
        const std::uint8_t op = data[i++];
        if (op < 0x80 || out.empty() || i + 2 >= size) {
            for (std::size_t n = (op & 0x0F) + 1u; n > 0 && i < size; --n) out.push_back(data[i++]);
            continue;
        }
        const std::size_t length = 3 + data[i] + ((op & 0x07) << 8);
        const std::size_t back = 1 + ((data[i + 1] << 8) | data[i + 2]) % out.size();
        i += 3;
        for (std::size_t n = 0; n < length && out.size() < GROWN_MAX; ++n) out.push_back(out[out.size() - back]);
    }
    return out;
}

void write_bytes(const char* name, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(name, "wb");
    if (!f || (size != 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) std::abort();
}

std::vector<std::uint8_t> read_bytes(const char* name) {
    std::vector<std::uint8_t> bytes;
    std::FILE* f = std::fopen(name, "rb");
    if (!f) return bytes;
    for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<std::uint8_t>(c));
    std::fclose(f);
    return bytes;
}

void remove_scratch() {
    std::error_code ignored;
    fs::remove_all(scratch_dir, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/fretquill-pack-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    home_dir = fs::current_path().string();
    scratch_dir = pattern;
    std::atexit(remove_scratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> input;
    if (size != 0 && (data[0] & 1)) input = grow_from_recipe(data, size);
    else input.assign(data, data + size);
    if (chdir(scratch_dir.c_str()) != 0) std::abort();
    write_bytes("song.txt", input.data(), input.size());

    if (archive::dict_text) std::memset(archive::dict_text, 0, archive::DICT_TEXT_BYTES);
    std::memset(archive::io_buffer, 0, sizeof archive::io_buffer);
    if (archive::compress_file_to_archive("song.lzh", "song.txt") != 0) std::abort();
    std::remove("song.txt");
    if (archive::expand_archive_file("song.lzh") != 0) std::abort();
    if (read_bytes("song.txt") != input) std::abort();
    if (chdir(home_dir.c_str()) != 0) std::abort();
    return 0;
}
