// Probe: a whole file's bytes, a field of a process's /proc status, and what a descriptor receives.
#include "tests/probe/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qtest {

// An unopenable file gives "", since inserting its empty buffer writes nothing into the string
// stream.
std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

long StatusKiB(const char *field, pid_t pid) {
  const std::string path = pid ? "/proc/" + std::to_string(pid) + "/status" : "/proc/self/status";
  std::ifstream in(path);
  // The colon makes the match exact, so "VmRSS" does not match a longer field name; e.g. "VmRSS:\t
  // 1234 kB" gives 1234, strtol skipping the blanks and stopping at " kB".
  const std::string key = std::string(field) + ":";
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, key.size(), key) == 0)
      return std::strtol(line.c_str() + key.size(), nullptr, 10);
  return -1;
}

std::set<pid_t> Children() {
  std::set<pid_t> kids;
  std::error_code ec;
  // The error code turns a missing /proc into an empty set rather than a thrown exception.
  for (const auto &task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::ifstream in(task.path() / "children");
    for (pid_t pid; in >> pid;)
      kids.insert(pid);
  }
  return kids;
}

TFdCapture::TFdCapture(int fd) : fd_(fd) {
  char tmpl[] = "/tmp/qorvane-capture-XXXXXX";
  const int file = mkstemp(tmpl);
  path_ = tmpl;
  // Buffered stdio output is flushed before the swap, so text written earlier does not land in the
  // capture file.
  std::fflush(nullptr);
  // -1 when fd was closed beforehand; the destructor then closes it again instead of restoring it.
  saved_ = dup(fd_);
  dup2(file, fd_);
  close(file);
}

std::string TFdCapture::Text() {
  std::fflush(nullptr);
  return ReadFile(path_);
}

TFdCapture::~TFdCapture() {
  std::fflush(nullptr);
  if (saved_ >= 0) {
    dup2(saved_, fd_);
    close(saved_);
  } else {
    close(fd_); // it was closed before: leave it closed
  }
  unlink(path_.c_str());
}

} // namespace qtest
