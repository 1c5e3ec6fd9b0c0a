// Reading member headers off arc_stream, and passing over a member's data.
#pragma once

#include "archive/header_fields.hpp"
#include "archive/module_state.hpp"

namespace archive {

// Reads the next header into member_header and sets packed_size, unpacked_size and member_crc.
// Returns 1 when a header was read and checked, 0 at the end marker. A checksum that does not match,
// a header cut short by the end of the file, or one too short for its fields and name ends the program
// with "Header sum error".
int member_header_read();

// Seeks arc_stream forward by packed_size bytes: over the extended headers and the data together,
// when called right after the base header.
void member_skip_data();

}  // namespace archive
