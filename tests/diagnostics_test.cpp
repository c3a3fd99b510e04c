// The one-line diagnostics on what standard output really is: a pipe or a socket nobody reads, a
// pipe of the test's own, a file put in its place. The writer runs in this process, on fd 1.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "tests/probe/files.h"
#include "tests/support.h"

namespace {

// Standard output replaced by another descriptor for as long as the object lives.
class TStdoutOn {
public:
  explicit TStdoutOn(int fd) : saved_(dup(STDOUT_FILENO)) { dup2(fd, STDOUT_FILENO); }
  ~TStdoutOn() {
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }
  TStdoutOn(const TStdoutOn &) = delete;
  TStdoutOn &operator=(const TStdoutOn &) = delete;

private:
  int saved_;
};

// Everything waiting in a descriptor now, without blocking.
std::string Drain(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  std::string s;
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0)
    s.append(buf, static_cast<std::size_t>(n));
  fcntl(fd, F_SETFL, flags);
  return s;
}

void OnAlarm(int) {}

// Writes one line with standard output on fd and returns the seconds it took. A write that
// blocks is broken off after two seconds (the alarm interrupts it), so a writer that waits for
// the reader fails the test instead of hanging it. Standard output is put back at once: the
// test's own report must not go into a full pipe.
double TimedLine(int fd, const std::string &text) {
  TStdoutOn out(fd);
  struct sigaction act {};
  act.sa_handler = OnAlarm; // no SA_RESTART: the blocked write returns EINTR
  struct sigaction old {};
  sigaction(SIGALRM, &act, &old);
  const auto start = std::chrono::steady_clock::now();
  alarm(2);
  diag::Line(STDOUT_FILENO, text.c_str());
  alarm(0);
  sigaction(SIGALRM, &old, nullptr);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// `qorvane | sleep 100000`, with a pipe and with a socket (a service manager's journal): a full
// reader neither stops the game nor gets part of a line, short or longer than PIPE_BUF; the
// descriptor the game shares with the rest of the pipeline stays blocking; and once the reader
// has caught up, each line arrives whole. A pipe one page short of full would take the first
// page of a longer line alone.
TEST(DiagnosticsTest, AFullReaderLosesWholeLinesAndTheGameGoesOn) {
  const std::string shortLine = "Unable to load image.";
  const std::string longLine(5000, 'L'); // over PIPE_BUF: the kernel would split it
  const struct {
    const char *what;
    bool socket;
    int room; // bytes left in the pipe; a socket is filled up
    std::vector<const std::string *> lines;
  } cases[] = {
      {"a pipe 10 bytes short of full", false, 10, {&shortLine, &longLine, &shortLine}},
      {"a pipe a page short of full", false, 4096, {&longLine}},
      {"a full socket", true, 0, {&shortLine, &longLine, &shortLine}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    int fds[2];
    ASSERT_EQ(c.socket ? socketpair(AF_UNIX, SOCK_STREAM, 0, fds) : pipe(fds), 0);
    const int reader = fds[0], writer = fds[1];
    // Filled before the game gets it, blocking again when it does.
    ASSERT_EQ(fcntl(writer, F_SETFL, O_NONBLOCK), 0);
    std::string filler;
    if (c.socket) {
      const std::string chunk(512, '#');
      ssize_t n;
      while ((n = write(writer, chunk.data(), chunk.size())) > 0)
        filler.append(chunk, 0, static_cast<std::size_t>(n));
    } else {
      filler.assign(static_cast<std::size_t>(fcntl(writer, F_GETPIPE_SZ) - c.room), '#');
      ASSERT_EQ(write(writer, filler.data(), filler.size()), static_cast<ssize_t>(filler.size()));
    }
    ASSERT_EQ(fcntl(writer, F_SETFL, 0), 0);
    for (const std::string *line : c.lines) {
      SCOPED_TRACE(std::to_string(line->size()) + "-byte line");
      EXPECT_LT(TimedLine(writer, *line), 0.5) << "the writer waited for the reader";
    }
    EXPECT_EQ(fcntl(writer, F_GETFL) & O_NONBLOCK, 0)
        << "the game made the descriptor it shares non-blocking";
    EXPECT_EQ(Drain(reader), filler) << "a line, or part of one, went into a full reader";
    for (const std::string *line : {&shortLine, &longLine}) {
      SCOPED_TRACE(std::to_string(line->size()) + "-byte line, room for it");
      TimedLine(writer, *line);
      EXPECT_EQ(Drain(reader), *line + "\n");
    }
    close(fds[0]);
    close(fds[1]);
  }
}

// A descriptor that now names another file gets the next line: standard output moved from a
// pipe to a file (as a test's capture does), then to another pipe.
TEST(DiagnosticsTest, TheLineGoesWhereTheDescriptorPointsNow) {
  int first[2], second[2];
  ASSERT_EQ(pipe(first), 0);
  ASSERT_EQ(pipe(second), 0);
  qtest::TTempDir dir;
  const std::string path = dir.Path() + "/out";
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(file, 0);
  {
    TStdoutOn out(first[1]);
    diag::Line(STDOUT_FILENO, "to the first pipe");
  }
  {
    TStdoutOn out(file);
    diag::Line(STDOUT_FILENO, "to the file");
  }
  {
    TStdoutOn out(second[1]);
    diag::Line(STDOUT_FILENO, "to the second pipe");
  }
  EXPECT_EQ(Drain(first[0]), "to the first pipe\n");
  EXPECT_EQ(qtest::ReadFile(path), "to the file\n");
  EXPECT_EQ(Drain(second[0]), "to the second pipe\n");
  for (int fd : {first[0], first[1], second[0], second[1], file})
    close(fd);
}

} // namespace
