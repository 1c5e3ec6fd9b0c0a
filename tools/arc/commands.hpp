// The subcommands of fretquill-arc; each returns the program's exit status.
#pragma once

namespace arc_tool {

int unpack_command(const char* archive_path);
int list_command(const char* archive_path);
int pack_command(const char* archive_path, const char* file_path);

}  // namespace arc_tool
