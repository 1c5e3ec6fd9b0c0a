// These operations share the module's header, streams and copy buffer; none of them allocates.
#include "archive/member_ops.hpp"

#include <algorithm>
#include <cstdio>

#include "archive/fatal.hpp"
#include "archive/compress.hpp"
#include "archive/module_state.hpp"

namespace archive {

// Copies a member through io_buffer in chunks of at most 8192 bytes, picks members by pattern, and
// discards a half-built archive. The copy counts packed_size itself down to 0, so the header goes
// out before the loop. Selection stops at the first pattern that matches.
void member_copy_raw() {
    member_header_write();
    while (packed_size != 0) {
        const std::size_t chunk = std::min<std::uint32_t>(packed_size, IO_CHUNK);
        if (std::fread(io_buffer, 1, chunk, arc_stream) < chunk) fatal_exit("Can't read");
        if (std::fwrite(io_buffer, 1, chunk, out_stream) < chunk) fatal_exit("Can't write");
        packed_size -= static_cast<std::uint32_t>(chunk);
    }
}

int wildcard_match(const char* name, const char* pattern) {
    for (;;) {
        while (*pattern == '*' || *pattern == '?') {
            // A final '*' takes the rest of the name. "*.c" rejects "a.b.c": the skip stops at the
            // first dot, then 'b' meets 'c'.
            if (*pattern++ == '*') {
                while (*name != '\0' && *name != *pattern) ++name;
            } else {
                if (*name == '\0') return 0;
                ++name;
            }
        }
        if (*name != *pattern) return 0;
        if (*name == '\0') return 1;
        ++name;
        ++pattern;
    }
}

int name_selected(int count, const char* const* list) {
    if (count == 3) return 1;
    // Matching needs the zero that member_header_read stores after the name.
    const char* name = reinterpret_cast<const char*>(member_header.header_bytes + HDR_NAME);
    for (int i = 3; i < count; ++i)
        if (wildcard_match(name, list[i])) return 1;
    return 0;
}

void pack_abort_cleanup() {
    if (out_stream) std::fclose(out_stream);
    // A repeated call then skips the fclose.
    out_stream = nullptr;
    std::remove(temp_name);
    temp_name[0] = '\0';  // the name is free again: never remove it twice
}

}  // namespace archive
