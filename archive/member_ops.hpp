// Small member operations beside packing and expansion: copying a member unchanged, selecting
// members by name patterns, and abandoning an unfinished archive.
#pragma once

namespace archive {

// Writes the current header to out_stream and copies packed_size bytes of member data from
// arc_stream after it. A short read ends the program ("Can't read"), a short write too ("Can't write").
void member_copy_raw();

// 1 when name matches pattern, else 0. '*' skips name characters up to the pattern's next character
// (no backtracking), '?' takes any one character; everything else compares exactly.
int wildcard_match(const char* name, const char* pattern);

// 1 when the current member's name is selected by list[3] .. list[count - 1] (a command line whose
// fourth word onward are name patterns); a list of exactly three words selects every name.
int name_selected(int count, const char* const* list);

// Closes out_stream and deletes the temporary archive named by temp_name, which is then cleared.
void pack_abort_cleanup();

}  // namespace archive
