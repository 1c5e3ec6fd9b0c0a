// Packing one file into a new one-member archive, built under a temporary name beside the target and
// renamed over it only once it is complete, so an existing archive is replaced only by a finished one.
//
// The temporary file is created atomically (mkstemp) in the target's own directory: nobody can take
// the name between choosing and opening it, and the final rename never crosses a file system. The
// rename replaces the target in one step, so there is no moment without an archive.
//
// The header's sizes are 32 bits wide: an input of 4 GiB or more is refused (EFBIG) before anything is
// written, and one that grows past that while it is read is refused once the pass has shown it. A
// member that has to be stored is read a second time; when the input has changed size since the
// first pass, the sizes and the bytes would no longer agree and the member is refused as well.
//
// Until it is committed, the temporary archive's name stays in temp_name: a return removes the file
// through the guard below, and fatal_exit removes it before the program ends.
#include "archive/compress.hpp"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "archive/archive.hpp"
#include "archive/block_encoder.hpp"
#include "archive/crc_io.hpp"
#include "archive/header_fields.hpp"
#include "archive/member_ops.hpp"

namespace archive {
namespace {

constexpr char TEMP_PATTERN[] = ".fqarc-XXXXXX";
constexpr long long SIZE_FIELD_MAX = UINT32_MAX;

// The size of the file behind the stream, or -1 when it is not a regular file (a pipe, a device) and
// so has no size to go by.
long long regular_file_size(std::FILE* stream) {
    struct stat info;
    if (fstat(fileno(stream), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return info.st_size;
}

// After a pass over a regular input, the stream stands after every byte read: the count that
// unpacked_size must equal. It does not when the count has wrapped at 4 GiB.
bool sizes_describe_input(long long size_at_open) {
    if (size_at_open < 0) return true;
    const long long position = ftello(src_stream);
    return position < 0 || (position <= SIZE_FIELD_MAX && static_cast<std::uint32_t>(position) == unpacked_size);
}

// The stored pass read the same input as the packing attempt: never less than the attempt had read
// (its abandoned data would otherwise outlast the stored data), and no change of the file's size.
bool stored_pass_agrees(std::uint32_t read_by_attempt, long long size_at_open) {
    return unpacked_size >= read_by_attempt && regular_file_size(src_stream) == size_at_open;
}

// Creates and opens the temporary archive in the directory of archive_path; fills temp_name.
std::FILE* temp_archive_open(const char* archive_path) {
    const char* slash = std::strrchr(archive_path, '/');
    std::size_t dir_len = slash ? static_cast<std::size_t>(slash - archive_path) + 1 : 0;
    if (dir_len + sizeof TEMP_PATTERN > sizeof temp_name) return nullptr;
    std::memcpy(temp_name, archive_path, dir_len);
    std::memcpy(temp_name + dir_len, TEMP_PATTERN, sizeof TEMP_PATTERN);
    int fd = mkstemp(temp_name);
    if (fd < 0) {
        temp_name[0] = '\0';
        return nullptr;
    }
    // mkstemp makes the file private; the archive gets the permissions any new file would get.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    std::FILE* stream = fdopen(fd, "wb");
    if (!stream) {
        close(fd);
        std::remove(temp_name);
        temp_name[0] = '\0';
        return nullptr;
    }
    std::setvbuf(stream, out_stream_buffer, _IOFBF, STREAM_BUFFER_BYTES);
    return stream;
}

// Closes what a build has open and removes the unfinished temporary archive, unless committed. The
// errno that explains a failure outlives the clean-up.
class ArchiveBuild {
public:
    ArchiveBuild() = default;
    ArchiveBuild(const ArchiveBuild&) = delete;
    ArchiveBuild& operator=(const ArchiveBuild&) = delete;
    ~ArchiveBuild() {
        const int why = errno;
        if (arc_stream) std::fclose(arc_stream);
        arc_stream = nullptr;
        if (!committed_ && temp_name[0] != '\0') pack_abort_cleanup();
        temp_name[0] = '\0';
        errno = why;
    }
    void commit() { committed_ = true; }

private:
    bool committed_ = false;
};

}  // namespace

int compress_file_to_archive(const char* archive_path, const char* input_path) {
    if (std::strlen(input_path) > NAME_MAX_LEN) return -1;  // the header cannot hold the name
    temp_name[0] = '\0';
    out_stream = nullptr;
    arc_stream = std::fopen(input_path, "rb");
    if (!arc_stream) return -1;
    ArchiveBuild build;
    if (regular_file_size(arc_stream) > SIZE_FIELD_MAX) {
        errno = EFBIG;
        return -1;
    }
    out_stream = temp_archive_open(archive_path);
    if (!out_stream) return -1;

    crc16_table_init();
    std::memcpy(member_name(), input_path, std::strlen(input_path) + 1);
    if (pack_member() == 0) return -1;
    std::fputc(0, out_stream);  // end of the archive
    bool failed = std::ferror(out_stream) != 0;
    failed = std::fclose(out_stream) != 0 || failed;
    out_stream = nullptr;
    if (failed) return -1;
    if (std::rename(temp_name, archive_path) != 0) return -1;
    build.commit();
    return 0;
}

int pack_member() {
    src_stream = std::fopen(member_name(), "rb");
    if (!src_stream) return 0;
    std::setvbuf(src_stream, in_stream_buffer, _IOFBF, STREAM_BUFFER_BYTES);
    const long long size_at_open = regular_file_size(src_stream);
    const long header_place = std::ftell(out_stream);
    const std::size_t name_length = std::strlen(member_name());
    member_header.header_bytes[HDR_NAME_LENGTH] = static_cast<std::uint8_t>(name_length);
    member_header.header_length = static_cast<std::uint8_t>(name_length + HDR_FIXED_BYTES);
    std::memcpy(member_header.header_bytes + HDR_METHOD, "-lh5-", 5);
    member_header_write();  // reserves the header's place; rewritten once the sizes are known

    const long data_place = std::ftell(out_stream);
    packed_size = 0;
    unpacked_size = 0;
    cannot_shrink = 0;
    running_crc = 0;
    compress_stream();
    // An input that cannot be read again from its start (a pipe) cannot be stored; a read error
    // would pass for the end of the file. Either would otherwise pack a truncated member.
    bool read_failed = false;
    bool input_changed = false;
    if (cannot_shrink != 0) {
        const std::uint32_t read_by_attempt = unpacked_size;
        member_header.header_bytes[HDR_METHOD_DIGIT] = '0';
        read_failed = std::fseek(src_stream, 0, SEEK_SET) != 0;
        std::fseek(out_stream, data_place, SEEK_SET);
        if (!read_failed) {
            member_store_raw();
            input_changed = !stored_pass_agrees(read_by_attempt, size_at_open);
        }
    }
    member_crc = running_crc;
    read_failed = read_failed || std::ferror(src_stream) != 0;
    const bool too_large = !read_failed && !sizes_describe_input(size_at_open);
    std::fclose(src_stream);
    src_stream = nullptr;
    if (too_large) errno = EFBIG;
    else if (input_changed) errno = 0;  // no system error explains it; the caller says only that it failed
    if (read_failed || input_changed || too_large) return 0;

    const std::uint8_t h = member_header.header_length;
    header_put_le(HDR_PACKED_SIZE, 4, packed_size);
    header_put_le(HDR_UNPACKED_SIZE, 4, unpacked_size);
    std::memcpy(member_header.header_bytes + HDR_TIME_STAMP, "\x00\x00\x00\x00\x20\x01", 6);
    std::memcpy(member_header.header_bytes + h - 3, "\x20\x00\x00", 3);
    std::fseek(out_stream, header_place, SEEK_SET);
    member_header_write();
    std::fseek(out_stream, 0, SEEK_END);
    return 1;
}

void member_header_write() {
    const std::uint8_t h = member_header.header_length;
    std::fputc(h, out_stream);
    header_put_le(h - 5u, 2, member_crc);
    std::fputc(header_byte_sum(), out_stream);
    write_with_crc(member_header.header_bytes, h, out_stream);
}

void member_store_raw() {
    unpacked_size = 0;
    running_crc = 0;
    std::size_t got;
    while ((got = std::fread(io_buffer, 1, IO_CHUNK, src_stream)) != 0) {
        write_with_crc(io_buffer, got, out_stream);
        unpacked_size += static_cast<std::uint32_t>(got);
    }
    packed_size = unpacked_size;
}

}  // namespace archive
