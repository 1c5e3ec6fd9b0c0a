// fatal_exit ends through std::exit so that open streams are flushed and closed, as on a normal end.
// An archive being built is not finished when the program ends this way: its temporary file is
// removed first, so that a failed pack leaves the directory as it found it.
#include "archive/fatal.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "archive/member_ops.hpp"
#include "archive/module_state.hpp"

namespace archive {
namespace {

// A carriage return that ends the line is dropped, so that a name piped from a file with CRLF line
// ends is the name itself. It is dropped only when it was kept, that is when it is the line's last
// character and the line fits.
std::size_t read_line_from_stdin(char* dest, std::size_t max_chars) {
    std::size_t kept = 0;
    std::size_t length = 0;
    int last = EOF;
    for (int c; (c = std::getchar()) != EOF && c != '\n'; ++length, last = c)
        if (kept < max_chars) dest[kept++] = static_cast<char>(c);
    if (last == '\r' && length <= max_chars) --kept;
    dest[kept] = '\0';
    return kept;
}

LineReader line_reader = read_line_from_stdin;
BeforeFatalMessage before_fatal_message = nullptr;

// temp_name is set only while an archive is being built.
void discard_unfinished_archive() {
    if (temp_name[0] != '\0') pack_abort_cleanup();
}

}  // namespace

void set_line_reader(LineReader reader) { line_reader = reader ? reader : read_line_from_stdin; }

void set_before_fatal_message(BeforeFatalMessage hook) { before_fatal_message = hook; }

std::size_t stdin_read_line(char* dest, std::size_t max_chars) { return line_reader(dest, max_chars); }

void fatal_exit(const char* format, ...) {
    discard_unfinished_archive();
    if (before_fatal_message) before_fatal_message();
    std::fputc('\n', stderr);
    std::va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::exit(1);
}

}  // namespace archive
