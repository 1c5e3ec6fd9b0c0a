// The expansion driver's per-member step (expand_archive_file itself is in archive.hpp).
#pragma once

namespace archive {

// Creates the file of the member whose header was just read and writes its contents, or passes the
// member over (its data skipped, arc_stream left at the next header) when its name may not be written
// or no file can be created for it.
void member_expand();

}  // namespace archive
