// The expansion driver: every member of an archive is written into the current directory under the
// name stored in its header, in chunks of at most 8192 bytes through io_buffer, so members of any size
// stream through without allocation.
//
// After a member the archive position is wherever its data reading stopped: the end of the chunks for
// a stored member, the end of the bit input's fetching for a packed one. The next header is read from
// there, without a seek.
//
// Every member that is expanded is checked against the CRC-16 in its header once its last chunk is
// written, so damaged data that still decodes does not pass as a good file. Members passed over (an
// unsupported method, a name that may not be written) are not expanded and so not checked.
//
// Member names are data from outside that decide where a file is written: a name that is absolute or
// has a ".." component is not written at all, and the file is created by member_file_create, which
// keeps it inside the current directory and off the archive itself.
#include "archive/expand.hpp"

#include <cstdio>
#include <cstring>

#include "archive/archive.hpp"
#include "archive/crc_io.hpp"
#include "archive/fatal.hpp"
#include "archive/header_fields.hpp"
#include "archive/lh5_decoder.hpp"
#include "archive/member_file.hpp"
#include "archive/member_header.hpp"
#include "archive/module_state.hpp"

namespace archive {
namespace {

// Opens the member's file for writing, asking standard input for another name while that fails; a
// typed name is held to the same rules as a stored one. Returns false when the member is to be
// passed over.
bool open_member_file() {
    const char* name = member_name();
    if (accepted_member_name && std::strcmp(name, accepted_member_name) != 0) return false;
    if (!name_stays_in_current_directory(name)) return false;
    while (!(out_stream = member_file_create(name))) {
        if (stdin_read_line(replacement_name, NAME_MAX_LEN) == 0) return false;
        name = replacement_name;
    }
    std::setvbuf(out_stream, out_stream_buffer, _IOFBF, STREAM_BUFFER_BYTES);
    return true;
}

// The last chunk of a member may still sit in the stream's buffer, so a full disk can first show
// at the close: that is a short write like any other.
void close_member_file() {
    const bool flushed = std::fclose(out_stream) == 0;
    out_stream = nullptr;  // a harness that catches fatal_exit closes what is still open
    if (!flushed) fatal_exit("Unable to write");
}

bool method_supported(std::uint8_t digit) {
    const std::uint8_t* id = &member_header.header_bytes[HDR_METHOD];
    return (digit == '0' || digit == '4' || digit == '5') && id[0] == '-' && id[1] == 'l' && id[2] == 'h' &&
           id[4] == '-';
}

// Walks the chain of extended headers, whose contents are not used; packed_size loses their sizes.
void skip_extended_headers() {
    std::uint32_t size = header_get_le(member_header.header_length - 2u, 2);
    while (size != 0) {
        // Each header holds at least its own two size bytes and lies within the member.
        if (size < 2 || size > packed_size) fatal_exit("Can't read");
        packed_size -= size;
        if (std::fseek(arc_stream, static_cast<long>(size - 2), SEEK_CUR) != 0) fatal_exit("Can't read");
        const int low = std::getc(arc_stream);
        const int high = std::getc(arc_stream);
        if (high == EOF) fatal_exit("Can't read");
        size = static_cast<std::uint32_t>(low) | static_cast<std::uint32_t>(high) << 8;
    }
}

}  // namespace

void member_expand() {
    if (!open_member_file()) {
        member_skip_data();
        return;
    }
    running_crc = 0;
    const std::uint8_t digit = member_header.header_bytes[HDR_METHOD_DIGIT];
    if (!method_supported(digit)) {  // the file stays empty
        member_skip_data();
        close_member_file();
        return;
    }
    skip_extended_headers();

    running_crc = 0;
    if (digit != '0') lh5_begin();
    while (unpacked_size != 0) {
        const unsigned n = unpacked_size < IO_CHUNK ? static_cast<unsigned>(unpacked_size) : IO_CHUNK;
        if (digit == '0') {
            if (std::fread(io_buffer, 1, n, arc_stream) < n) fatal_exit("Can't read");
        } else {
            lh5_expand(n);
        }
        write_with_crc(io_buffer, n, out_stream);
        unpacked_size -= n;
    }
    if (digit != '0') lh5_end();
    close_member_file();
    // The file stays as written, like the chunks before any other fatal message.
    if (running_crc != member_crc) fatal_exit("CRC error");
}

int expand_archive_file(const char* path, const char* accepted_name) {
    arc_stream = std::fopen(path, "rb");
    if (!arc_stream) return -1;
    std::setvbuf(arc_stream, in_stream_buffer, _IOFBF, STREAM_BUFFER_BYTES);
    accepted_member_name = accepted_name;
    crc16_table_init();
    while (member_header_read()) member_expand();
    accepted_member_name = nullptr;
    std::fclose(arc_stream);
    arc_stream = nullptr;
    return 0;
}

int expand_archive_file(const char* path) { return expand_archive_file(path, nullptr); }

}  // namespace archive
