// The archive module ends the program itself on an unrecoverable error, past every destructor; its
// hook before the message removes the working folder then. Only one scratch space is open at a time.
#include "tools/build/scratch_space.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "archive/fatal.hpp"

namespace song_build {
namespace {

std::filesystem::path open_scratch_space;  // the one the fatal hook removes

void remove_open_scratch_space() {
    std::error_code ignored;
    if (!open_scratch_space.empty()) std::filesystem::remove_all(open_scratch_space, ignored);
}

}  // namespace

bool ScratchSpace::open(const std::filesystem::path& parent) {
    std::string pattern = (parent / ".fretquill-build-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return false;
    path_ = pattern;
    std::error_code error;
    previous_cwd_ = std::filesystem::current_path(error);
    if (!error) std::filesystem::current_path(path_, error);
    if (error) {
        std::filesystem::remove(path_, error);
        path_.clear();
        errno = error.value();
        return false;
    }
    open_scratch_space = path_;
    archive::set_before_fatal_message(remove_open_scratch_space);
    return true;
}

ScratchSpace::~ScratchSpace() {
    if (path_.empty()) return;
    archive::set_before_fatal_message(nullptr);
    open_scratch_space.clear();
    std::error_code ignored;
    std::filesystem::current_path(previous_cwd_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace song_build
