// fatal_exit ends through std::exit so that open streams are flushed and closed, as on a normal end.
#include "archive/fatal.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace archive {
namespace {

std::size_t read_line_from_stdin(char* dest, std::size_t max_chars) {
    std::size_t kept = 0;
    for (int c; (c = std::getchar()) != EOF && c != '\n';)
        if (kept < max_chars) dest[kept++] = static_cast<char>(c);
    dest[kept] = '\0';
    return kept;
}

LineReader line_reader = read_line_from_stdin;
BeforeFatalMessage before_fatal_message = nullptr;

}  // namespace

void set_line_reader(LineReader reader) { line_reader = reader ? reader : read_line_from_stdin; }

void set_before_fatal_message(BeforeFatalMessage hook) { before_fatal_message = hook; }

std::size_t stdin_read_line(char* dest, std::size_t max_chars) { return line_reader(dest, max_chars); }

void fatal_exit(const char* format, ...) {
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
