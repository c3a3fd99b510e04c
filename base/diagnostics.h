// The game's one-line diagnostics on standard output and standard error, which never block.
#pragma once

#include <cstdarg>

namespace diag {

// Writes one line (the text and a newline) to fd 1 or 2 at once, whole or not at all: a pipe
// nobody reads, a terminal held with Ctrl-S or a socket that is full loses the line instead of
// stopping the game. A regular file is written as usual.
void Line(int fd, const char *text);
// The same, formatted with printf's rules.
void Linef(int fd, const char *format, ...) __attribute__((format(printf, 2, 3)));
void VLinef(int fd, const char *format, va_list args);

// Where memory runs out and the game cannot go on: "qorvane: out of memory" on standard error
// and status 1. Installed as the new-handler at start-up.
[[noreturn]] void OutOfMemory();

} // namespace diag
