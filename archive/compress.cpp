// Packing one file into a new one-member archive, built under a temporary name beside the target and
// renamed over it only once it is complete, so an existing archive is replaced only by a finished one.
//
// The temporary file is created atomically (mkstemp) in the target's own directory: nobody can take
// the name between choosing and opening it, and the final rename never crosses a file system. The
// rename replaces the target in one step, so there is no moment without an archive.
#include "archive/compress.hpp"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Closes what a build has open and removes the unfinished temporary archive, unless committed.
class ArchiveBuild {
public:
    ArchiveBuild() = default;
    ArchiveBuild(const ArchiveBuild&) = delete;
    ArchiveBuild& operator=(const ArchiveBuild&) = delete;
    ~ArchiveBuild() {
        if (arc_stream) std::fclose(arc_stream);
        arc_stream = nullptr;
        if (!committed_ && temp_name[0] != '\0') pack_abort_cleanup();
        temp_name[0] = '\0';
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
    if (cannot_shrink != 0) {
        member_header.header_bytes[HDR_METHOD_DIGIT] = '0';
        read_failed = std::fseek(src_stream, 0, SEEK_SET) != 0;
        std::fseek(out_stream, data_place, SEEK_SET);
        if (!read_failed) member_store_raw();
    }
    member_crc = running_crc;
    read_failed = read_failed || std::ferror(src_stream) != 0;
    std::fclose(src_stream);
    src_stream = nullptr;
    if (read_failed) return 0;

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
