// libFuzzer target for the archive expander: every input is written to a file and expanded with
// expand_archive_file, as the browser and fretquill-arc do. Any crash, hang, sanitizer report or
// out-of-bounds access is a finding; refusing the input is not.
//
// Three things make the expander fit a fuzzer's loop:
//
// - It writes member files into the current directory. Each input is expanded inside a private work
//   directory (the input file itself lies beside it, out of reach of member names), which is emptied
//   after every input. While an input is expanded, and only then, RLIMIT_FSIZE caps files at 1 MiB,
//   with SIGXFSZ ignored, so a header that claims gigabytes ends in a short write ("Unable to write")
//   instead of filling the disk. The limit binds every file of the process, libFuzzer's own too: with
//   -jobs each job writes its progress into a log that grows for as long as the run lasts, and a cap
//   left in place would cut the log off and kill the job. So the soft limit is lowered around the
//   expansion alone, and there it lies 1 MiB beyond the size of the file behind standard error, so
//   that a report printed in the middle of an expansion (a sanitizer's, a timeout's) still fits.
//
// - Damaged data ends the program through fatal_exit, which calls exit(1); libFuzzer would report
//   that as a crash. fatal_exit runs the before-fatal hook first, and the harness's hook longjmps
//   back to the setjmp in LLVMFuzzerTestOneInput, so a refusal is a normal outcome. This is sound
//   because every frame between the two (expand_archive_file, member_expand, the decoder, the table
//   builder, fatal_exit before it starts its va_list) holds only trivially destructible locals: the
//   archive module is plain procedural code, so skipping those frames skips no destructor and leaks
//   nothing but the streams, which the harness closes (the module sets arc_stream and out_stream to
//   nullptr whenever it closes them, so what is still non-null is still open).
//
// - A member file that cannot be created makes the expander wait for a replacement name on standard
//   input. The harness's line reader answers with an empty line, which skips the member.
//
// The module keeps its tables and window from one call to the next; the harness clears them before
// each input so that a finding reproduces from its input alone. Leftovers from earlier blocks and
// members of the same input are still exercised.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "archive/archive.hpp"
#include "archive/fatal.hpp"
#include "archive/module_state.hpp"

namespace {

namespace fs = std::filesystem;

constexpr rlim_t MEMBER_FILE_MAX = 1 << 20;

std::jmp_buf back_to_harness;
std::string home_dir, scratch_dir, work_dir, input_path;

[[noreturn]] void fatal_jumps_back() { std::longjmp(back_to_harness, 1); }

std::size_t answer_empty_line(char* dest, std::size_t) {
    dest[0] = '\0';
    return 0;
}

void remove_scratch() {
    std::error_code ignored;
    fs::remove_all(scratch_dir, ignored);
}

// Lowers the soft file size limit for the length of one expansion; the hard limit stays, so the old
// soft limit can be put back.
class MemberFileCap {
public:
    MemberFileCap() {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlim_t cap = MEMBER_FILE_MAX;
        struct stat log;
        if (fstat(STDERR_FILENO, &log) == 0 && S_ISREG(log.st_mode)) cap += static_cast<rlim_t>(log.st_size);
        rlimit lowered = saved_;
        if (cap < lowered.rlim_cur) lowered.rlim_cur = cap;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    MemberFileCap(const MemberFileCap&) = delete;
    MemberFileCap& operator=(const MemberFileCap&) = delete;
    ~MemberFileCap() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    rlimit saved_{};
};

void clear_carried_state() {
    using namespace archive;
    std::memset(io_buffer, 0, sizeof io_buffer);
    std::memset(lit_len_table, 0, sizeof lit_len_table);
    std::memset(aux_table, 0, sizeof aux_table);
    std::memset(child_zero, 0, sizeof child_zero);
    std::memset(child_one, 0, sizeof child_one);
    std::memset(lit_len_lengths, 0, sizeof lit_len_lengths);
    std::memset(aux_lengths, 0, sizeof aux_lengths);
    bit_window = 0;
    spare_byte = spare_bits = 0;
    block_symbols_left = 0;
    match_left = 0;
    match_from = 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/fretquill-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    home_dir = fs::current_path().string();
    scratch_dir = pattern;
    work_dir = scratch_dir + "/work";
    input_path = scratch_dir + "/input.lzh";
    if (mkdir(work_dir.c_str(), 0700) != 0) std::abort();
    std::atexit(remove_scratch);

    archive::set_before_fatal_message(fatal_jumps_back);
    archive::set_line_reader(answer_empty_line);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // libFuzzer installs its own SIGXFSZ handler after initialization; writes past the size limit
    // must fail with a short count instead.
    static const bool xfsz_ignored = signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    (void)xfsz_ignored;
    std::FILE* input = std::fopen(input_path.c_str(), "wb");
    if (!input) std::abort();
    if (size != 0 && std::fwrite(data, 1, size, input) != size) std::abort();
    std::fclose(input);

    clear_carried_state();
    if (chdir(work_dir.c_str()) != 0) std::abort();
    {
        const MemberFileCap cap;
        if (setjmp(back_to_harness) == 0) archive::expand_archive_file(input_path.c_str());
        // Here after a normal return or a fatal_exit: close whatever the module left open.
        if (archive::out_stream) std::fclose(archive::out_stream);
        if (archive::arc_stream) std::fclose(archive::arc_stream);
        archive::out_stream = nullptr;
        archive::arc_stream = nullptr;
    }
    if (chdir(home_dir.c_str()) != 0) std::abort();

    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(work_dir, ignored)) fs::remove_all(entry.path(), ignored);
    return 0;
}
