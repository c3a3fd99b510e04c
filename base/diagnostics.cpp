// One-line diagnostics that reach a reader who keeps up and never stop the game when none does.
#include "base/diagnostics.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace diag {
namespace {

// How a standard descriptor is written to without blocking. O_NONBLOCK on the descriptor itself
// would change the pipe or terminal for every process that shares it (the shell, the rest of a
// pipeline); a pipe or terminal is opened again instead, through /proc, which gives the game an
// open file of its own to make non-blocking.
struct TSink {
  bool known = false;
  dev_t dev = 0; // what the standard descriptor was when the sink was made
  ino_t ino = 0;
  enum { kPlain, kOwnNonBlocking, kPolled, kSocket } how = kPlain;
  int fd = -1; // the descriptor written to
};

TSink gSinks[3]; // for fds 0-2; the game is single-threaded

// The sink for a standard descriptor, made again when the descriptor now names another file
// (a test that captures standard output puts a file in its place).
TSink &SinkFor(int fd) {
  TSink &s = gSinks[fd];
  struct stat st;
  const bool isOpen = fstat(fd, &st) == 0;
  if (s.known && isOpen && st.st_dev == s.dev && st.st_ino == s.ino)
    return s;
  if (s.how == TSink::kOwnNonBlocking)
    close(s.fd);
  s = TSink();
  s.known = true;
  s.fd = fd;
  if (!isOpen)
    return s;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  if (S_ISSOCK(st.st_mode)) {
    s.how = TSink::kSocket;
  } else if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    const int own = open(self, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (own >= 0) {
      s.fd = own;
      s.how = TSink::kOwnNonBlocking;
    } else {
      // No /proc, or a pipe with no reader left: write only when the pipe has room for a line.
      s.how = TSink::kPolled;
    }
  }
  return s;
}

// Room for the whole line in a pipe or terminal, as far as poll() and the queue can tell.
bool HasRoom(int fd, std::size_t size) {
  pollfd p{fd, POLLOUT, 0};
  if (poll(&p, 1, 0) != 1 || !(p.revents & POLLOUT))
    return false;
  if (size <= PIPE_BUF)
    return true; // a writable pipe takes PIPE_BUF bytes at once
  const int capacity = fcntl(fd, F_GETPIPE_SZ);
  if (capacity < 0)
    return true; // a terminal: poll() is all there is to ask
  int queued = 0;
  return ioctl(fd, FIONREAD, &queued) == 0 &&
         static_cast<std::size_t>(capacity - queued) >= size + PIPE_BUF;
}

// Allocates nothing: it also reports memory that has run out.
void Write(int fd, const char *p, std::size_t left) {
  TSink &s = SinkFor(fd);
  switch (s.how) {
  case TSink::kSocket: (void)!send(s.fd, p, left, MSG_DONTWAIT | MSG_NOSIGNAL); return;
  case TSink::kPolled:
  case TSink::kOwnNonBlocking:
    // A pipe takes a line of up to PIPE_BUF bytes whole or not at all; a longer one is written
    // only when the pipe has room for all of it.
    if (left > PIPE_BUF && !HasRoom(s.fd, left))
      return;
    if (s.how == TSink::kPolled && !HasRoom(s.fd, left))
      return;
    (void)!write(s.fd, p, left);
    return;
  case TSink::kPlain:
    while (left > 0) {
      const ssize_t n = write(s.fd, p, left);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        return;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    return;
  }
}

} // namespace

void Line(int fd, const char *text) {
  if (fd < 1 || fd > 2)
    return;
  char shortLine[256];
  const std::size_t n = std::strlen(text);
  if (n < sizeof shortLine) {
    std::memcpy(shortLine, text, n);
    shortLine[n] = '\n';
    Write(fd, shortLine, n + 1);
    return;
  }
  const std::string line = std::string(text) + '\n';
  Write(fd, line.data(), line.size());
}

void OutOfMemory() {
  static const char kLine[] = "qorvane: out of memory\n";
  Write(STDERR_FILENO, kLine, sizeof kLine - 1);
  _exit(1);
}

void VLinef(int fd, const char *format, va_list args) {
  if (fd < 1 || fd > 2)
    return;
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  if (n < 0) {
    va_end(again);
    return;
  }
  std::string line(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(&line[0], line.size(), format, again);
  va_end(again);
  line.back() = '\n';
  Write(fd, line.data(), line.size());
}

void Linef(int fd, const char *format, ...) {
  va_list args;
  va_start(args, format);
  VLinef(fd, format, args);
  va_end(args);
}

} // namespace diag
