// Probe: a whole file's bytes, what /proc says of a process, and what a descriptor receives.
#pragma once

#include <sys/types.h>

#include <set>
#include <string>

namespace qtest {

// The file's bytes, or "" if it cannot be read.
std::string ReadFile(const std::string &path);

// A "kB" field of /proc/PID/status ("VmHWM", "VmRSS", "VmPeak"), in KiB; pid 0 is this process.
// -1 if the process or the field is not there.
long StatusKiB(const char *field, pid_t pid = 0);

// This process's children, running or not yet reaped, whichever thread started them.
std::set<pid_t> Children();

// What is written to descriptor fd (1, 2 or any other) while the object lives; the descriptor is
// put back when it dies.
class TFdCapture {
public:
  explicit TFdCapture(int fd);
  ~TFdCapture();
  TFdCapture(const TFdCapture &) = delete;
  TFdCapture &operator=(const TFdCapture &) = delete;
  // Everything written so far (stdio's buffers are flushed first).
  std::string Text();

private:
  int fd_;
  int saved_ = -1;
  std::string path_;
};

struct TStdoutCapture : TFdCapture {
  TStdoutCapture() : TFdCapture(1) {}
};
struct TStderrCapture : TFdCapture {
  TStderrCapture() : TFdCapture(2) {}
};

} // namespace qtest
