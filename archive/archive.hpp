// The archive module's public face: expand every member of an archive into the current directory,
// or pack one file into a new one-member archive.
#pragma once

#include "archive/fatal.hpp"

namespace archive {

// 0 once the end marker is reached, -1 when the archive cannot be opened. Damaged data does not
// return: it ends the program through fatal_exit.
int expand_archive_file(const char* path);

// The same, for a caller that knows what the archive must hold: only a member stored under
// accepted_name is written, and members of any other name are passed over, their data skipped. So a
// damaged or hostile archive cannot choose which file is written.
int expand_archive_file(const char* path, const char* accepted_name);

// 0 when the archive was built and moved to archive_path, -1 when it was not (archive_path is then
// untouched, and no temporary file is left). An input of 4 GiB or more, which the header's 32-bit
// sizes cannot describe, is refused with errno EFBIG.
int compress_file_to_archive(const char* archive_path, const char* input_path);

}  // namespace archive
