// Small helpers shared by the test suites: a scratch directory to work in, whole-file reads and
// writes, and running a program the way a user does, with its output captured.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace test_support {

using Bytes = std::vector<std::uint8_t>;

// Creates a fresh directory under the system's temporary directory and makes it the current one for
// the test's lifetime; the tree is removed afterwards.
class ScratchDir {
public:
    ScratchDir() : old_cwd_(std::filesystem::current_path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "fretquill-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
        std::filesystem::current_path(path_);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::current_path(old_cwd_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path old_cwd_;
    std::filesystem::path path_;
};

inline void write_file(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void write_file(const std::filesystem::path& path, const std::string& text) {
    write_file(path, Bytes(text.begin(), text.end()));
}

// The names in a directory (files, directories and links alike), in order.
inline std::set<std::string> entries(const std::filesystem::path& dir = ".") {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

inline std::vector<std::string> sorted_entries(const std::filesystem::path& dir) {
    const std::set<std::string> names = entries(dir);
    return {names.begin(), names.end()};
}

inline Bytes read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct CommandResult {
    int exit_status;  // -1 when the program did not exit normally
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs a shell command line with the given standard input; output and errors are captured apart.
inline CommandResult run_command(const std::string& command_line, const std::string& input = "") {
    char out_name[] = "/tmp/fretquill-out-XXXXXX";
    char err_name[] = "/tmp/fretquill-err-XXXXXX";
    char in_name[] = "/tmp/fretquill-in-XXXXXX";
    int out_fd = mkstemp(out_name), err_fd = mkstemp(err_name), in_fd = mkstemp(in_name);
    if (write(in_fd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) std::abort();
    close(out_fd);
    close(err_fd);
    close(in_fd);
    std::string full = "(" + command_line + ") <" + in_name + " >" + out_name + " 2>" + err_name;
    int status = std::system(full.c_str());
    auto slurp = [](const char* name) {
        Bytes b = read_file(name);
        std::remove(name);
        return std::string(b.begin(), b.end());
    };
    CommandResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out_name), slurp(err_name)};
    std::remove(in_name);
    return result;
}

}  // namespace test_support
