// The archive module's one way out on damaged data or failed I/O, and its one read of standard input.
#pragma once

#include <cstddef>

namespace archive {

// Writes a line feed, the message and a line feed to standard error and exits with status 1. An
// archive still being built has its temporary file removed first. Every caller passes one fixed
// message.
[[noreturn]] void fatal_exit(const char* format, ...);

// Reads one line from standard input, keeping at most max_chars characters (the rest of a longer
// line is read and dropped) and a NUL after them; returns the count kept. The line feed is not kept,
// nor a carriage return right before it.
std::size_t stdin_read_line(char* dest, std::size_t max_chars);

// Seams for a full-screen front end. A program that has the terminal in raw mode installs a line
// reader that echoes what is typed, and a hook that puts the terminal back before the fatal message
// is printed, so that the message stays readable on the normal screen.
using LineReader = std::size_t (*)(char* dest, std::size_t max_chars);
using BeforeFatalMessage = void (*)();
void set_line_reader(LineReader reader);               // nullptr restores the plain stdin reader
void set_before_fatal_message(BeforeFatalMessage hook);  // nullptr: nothing runs

}  // namespace archive
