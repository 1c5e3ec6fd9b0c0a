// The file-level half of building: one member, its header and the archive around it.
#pragma once

namespace archive {

// Packs the file named by member_name (NUL-terminated in the header) into out_stream at its current
// position: header, then "-lh5-" data, or the data stored as "-lh0-" when packing does not shrink it.
// Needs crc16_table filled. Returns 1 when the member was written and out_stream is left at its end;
// 0 when the file cannot be opened, reading it fails, it must be stored but cannot be read again or
// has changed size since the first pass, or it holds 4 GiB or more (errno EFBIG).
int pack_member();

// Writes header_length, the checksum and the header bytes, after storing member_crc in its field.
void member_header_write();

// Copies the rest of src_stream into out_stream unchanged; sets the sizes and running_crc to match.
void member_store_raw();

}  // namespace archive
