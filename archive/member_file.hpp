// Creating the file a member is expanded into. Member names come from outside (the archive, or a
// line typed in their place) and decide where a file is written, so every name is held to the
// current directory and may never name the archive being read.
#pragma once

#include <cstdio>

namespace archive {

// False for a name that is absolute or has a ".." part: such a name could reach outside the current
// directory, however the directories on its way are laid out.
bool name_stays_in_current_directory(const char* name);

// Opens the member file for binary writing, emptied, below the current directory; null when it cannot
// be created. Each directory on the way is opened without following a symbolic link, so that a link
// lying in the directory cannot carry the file elsewhere; and a file that is the archive being read
// (arc_stream, same device and inode) counts as one that cannot be created and is left untouched.
std::FILE* member_file_create(const char* name);

}  // namespace archive
