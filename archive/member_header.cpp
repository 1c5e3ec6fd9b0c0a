// The member header: H header bytes after a length byte and a checksum byte, read with one layout
// whatever the header level says. The fields after the name are found by counting back from the end
// of the header bytes, never forward from the name.
#include "archive/member_header.hpp"

#include <cstdio>

#include "archive/crc_io.hpp"
#include "archive/fatal.hpp"
#include "archive/header_fields.hpp"

namespace archive {

int member_header_read() {
    const int length = std::getc(arc_stream);
    if (length == 0) return 0;
    if (length == EOF) fatal_exit("Header sum error");  // the archive has no end marker
    const int checksum = std::getc(arc_stream);
    if (checksum == EOF) fatal_exit("Header sum error");
    const unsigned h = static_cast<unsigned>(length);
    member_header.header_length = static_cast<std::uint8_t>(h);
    member_header.header_checksum = static_cast<std::uint8_t>(checksum);
    // read_with_crc also counts and folds the bytes; unpacked_size and running_crc are set afresh below
    // and before the member's data.
    if (read_with_crc(member_header.header_bytes, h, arc_stream) != h) fatal_exit("Header sum error");
    if (header_byte_sum() != member_header.header_checksum) fatal_exit("Header sum error");

    // The name must fit before the 5 bytes of CRC, OS id and extended header size; a header that says
    // otherwise (one laid out without the last three, say) would place its fields and the name's
    // terminator wrongly, possibly past the end of header_bytes.
    const unsigned name_length = member_header.header_bytes[HDR_NAME_LENGTH];
    if (h < HDR_FIXED_BYTES || name_length > h - HDR_FIXED_BYTES) fatal_exit("Header sum error");

    packed_size = header_get_le(HDR_PACKED_SIZE, 4);
    unpacked_size = header_get_le(HDR_UNPACKED_SIZE, 4);
    member_crc = static_cast<std::uint16_t>(header_get_le(h - 5, 2));
    member_header.header_bytes[HDR_NAME + name_length] = 0;  // the first CRC byte, read just above
    return 1;
}

void member_skip_data() { std::fseek(arc_stream, static_cast<long>(packed_size), SEEK_CUR); }

}  // namespace archive
