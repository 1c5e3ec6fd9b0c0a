// The index work file is a flat run of records: "D" with a category path, then an "F" for each of
// its songs with the song's offset in the data file, and "E" at the end. At each offset the data
// file holds a 4-byte little-endian length and the song's one-member archive.
//
// Both files are finished, flushed and synced under temporary names before either is renamed into
// place, and the old data file is kept under a hard link (a copy where there are none) until the
// index has followed it, so a failure at any step leaves the old library as it was.
#include "tools/build/library_writer.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "archive/archive.hpp"
#include "tools/build/scratch_space.hpp"
#include "tools/build/whole_file.hpp"

namespace song_build {
namespace {

namespace fs = std::filesystem;

constexpr const char* SONG_MEMBER = "$$TEMP$$.$$$";  // what the browser expands each song to
constexpr const char* INDEX_MEMBER = "fql_1_0.$$$";  // the browser's work file
constexpr const char* PACKED_NAME = "packed.lzh";
constexpr const char* NEW_DATA_NAME = "new.dat";
constexpr const char* OLD_DATA_NAME = "old.dat";

std::string failure(const std::string& what) { return what + ": " + std::strerror(errno); }

void put_le32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Packs text as a one-member archive whose member is member_name; leaves it in PACKED_NAME.
bool pack_text(const std::string& text, const char* member_name, std::string& archive_bytes) {
    if (!write_whole_file(member_name, text)) return false;
    errno = 0;
    if (archive::compress_file_to_archive(PACKED_NAME, member_name) != 0) {
        if (errno == 0) errno = EIO;
        return false;
    }
    std::remove(member_name);
    return read_whole_file(PACKED_NAME, archive_bytes);
}

bool sync_path(const fs::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

bool write_data_and_index(const Library& library, const PackProgress& progress, std::string& error) {
    File data(std::fopen(NEW_DATA_NAME, "wb"));
    if (!data) {
        error = failure("cannot create the data file");
        return false;
    }
    std::string index;
    std::string archive_bytes;
    std::string record;
    std::uint64_t offset = 0;
    unsigned done = 0;
    for (const SongLevel& level : library.levels) {
        index += 'D';
        index += static_cast<char>(level.path.size());
        index += level.path;
        for (const Song& song : level.songs) {
            if (progress && !progress(done, library.songs, song)) {
                error = "interrupted";
                return false;
            }
            if (!pack_text(song.text, SONG_MEMBER, archive_bytes)) {
                error = failure("cannot pack " + song.source.string());
                return false;
            }
            // The index holds signed 32-bit offsets and the data file signed 32-bit lengths.
            if (offset + 4 + archive_bytes.size() > std::numeric_limits<std::int32_t>::max()) {
                error = "the songs do not fit in one data file of 2 GiB, the most the browser can read";
                return false;
            }
            record.clear();
            put_le32(record, static_cast<std::uint32_t>(archive_bytes.size()));
            record += archive_bytes;
            if (std::fwrite(record.data(), 1, record.size(), data.get()) != record.size()) {
                error = failure("cannot write the data file");
                return false;
            }
            index += 'F';
            put_le32(index, static_cast<std::uint32_t>(offset));
            index += static_cast<char>(song.name.size());
            index += song.name;
            offset += record.size();
            ++done;
        }
    }
    index += 'E';

    const bool data_written = std::fflush(data.get()) == 0 && ::fsync(fileno(data.get())) == 0;
    if (std::fclose(data.release()) != 0 || !data_written) {
        error = failure("cannot write the data file");
        return false;
    }
    if (!pack_text(index, INDEX_MEMBER, archive_bytes) || !sync_path(PACKED_NAME, O_RDONLY)) {
        error = failure("cannot pack the index");
        return false;
    }
    return true;
}

// Keeps the old data file under kept, with kept_old telling whether there was one to keep. False,
// with errno set, when there is one but it cannot be kept: replacing it then could lose it.
bool keep_old_data(const fs::path& data_path, const fs::path& kept, bool& kept_old) {
    kept_old = ::link(data_path.c_str(), kept.c_str()) == 0;
    if (kept_old || errno == ENOENT) return true;
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(data_path, error))) return true;  // a folder fails the rename
    // A file system without hard links (a FAT memory stick): a copy keeps it as well.
    kept_old = fs::copy_file(data_path, kept, error);
    if (!kept_old) errno = error.value();
    return kept_old;
}

// Held on the library folder while a library is written there. Two builds renaming their files into
// one folder at once could leave the data file of one beside the index of the other.
class LibraryLock {
public:
    explicit LibraryLock(const fs::path& library_dir) : fd_(::open(library_dir.c_str(), O_RDONLY | O_DIRECTORY)) {}
    LibraryLock(const LibraryLock&) = delete;
    LibraryLock& operator=(const LibraryLock&) = delete;
    ~LibraryLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    // False when another build holds it. A folder that takes no locks (some network file systems) is
    // written without one.
    bool take() { return fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK; }

private:
    int fd_;
};

// Renames the two finished files over the old ones, the data file first; should the index not
// follow, the old data file comes back from its link (or copy).
bool put_in_place(const fs::path& scratch, const fs::path& library_dir, std::string& error) {
    const fs::path data_path = library_dir / DATA_FILE_NAME;
    const fs::path index_path = library_dir / INDEX_ARCHIVE_NAME;
    bool kept_old;
    if (!keep_old_data(data_path, scratch / OLD_DATA_NAME, kept_old)) {
        error = failure("cannot keep a copy of " + data_path.string() + " while it is replaced");
        return false;
    }
    if (std::rename((scratch / NEW_DATA_NAME).c_str(), data_path.c_str()) != 0) {
        error = failure("cannot replace " + data_path.string());
        return false;
    }
    if (std::rename((scratch / PACKED_NAME).c_str(), index_path.c_str()) != 0) {
        error = failure("cannot replace " + index_path.string());
        if (kept_old)
            std::rename((scratch / OLD_DATA_NAME).c_str(), data_path.c_str());
        else
            std::remove(data_path.c_str());
        return false;
    }
    sync_path(library_dir, O_RDONLY | O_DIRECTORY);
    return true;
}

}  // namespace

bool write_library(const Library& library, const fs::path& library_dir, const PackProgress& progress,
                   std::uintmax_t& bytes_out, std::string& error) {
    LibraryLock lock(library_dir);
    if (!lock.take()) {
        error = "another fretquill-build is writing the library in " + library_dir.string();
        return false;
    }
    ScratchSpace scratch;
    if (!scratch.open(library_dir)) {
        error = failure("cannot write in " + library_dir.string());
        return false;
    }
    if (!write_data_and_index(library, progress, error)) return false;
    std::error_code size_error;
    bytes_out = fs::file_size(scratch.path() / NEW_DATA_NAME, size_error) +
                fs::file_size(scratch.path() / PACKED_NAME, size_error);
    return put_in_place(scratch.path(), library_dir, error);
}

}  // namespace song_build
