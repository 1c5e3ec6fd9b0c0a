// A private working folder inside the library folder, made the current directory while the library
// is packed (the packer names each member after the file it is given, so the songs must be packed
// from a bare name). It goes away, with everything in it, on every way out: the end of its scope,
// and also an end of the program on damaged data or a full disk inside the archive module.
#pragma once

#include <filesystem>
#include <string>

namespace song_build {

class ScratchSpace {
public:
    ScratchSpace() = default;
    ScratchSpace(const ScratchSpace&) = delete;
    ScratchSpace& operator=(const ScratchSpace&) = delete;
    ~ScratchSpace();

    // Creates the folder in parent and enters it; false, with errno set, when it cannot.
    bool open(const std::filesystem::path& parent);
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_cwd_;
};

}  // namespace song_build
