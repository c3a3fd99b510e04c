// The desktop handler: address rules, choice of program, and a detached start with no shell.
#include "window/desktop_opener.h"

#include "base/diagnostics.h"

#include <FL/Fl.H>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace desktop {
namespace {

bool HasPrefixNoCase(const std::string &s, const char *prefix) {
  std::size_t n = std::char_traits<char>::length(prefix);
  return s.size() >= n && strncasecmp(s.c_str(), prefix, n) == 0;
}

bool EnvSet(const char *name) {
  const char *v = std::getenv(name);
  return v && *v;
}

bool IsExecutableFile(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// RFC 3986: every byte but the unreserved ones and the path's own '/' is written as %XX.
std::string PercentEncodePath(const std::string &path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~' || c == '/') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// stat() refuses a path of PATH_MAX bytes or more: such a path is walked a piece at a time.
bool Exists(const std::string &path) {
  struct stat st;
  int dir = AT_FDCWD;
  std::size_t from = 0;
  bool ok = true;
  while (ok && path.size() - from >= PATH_MAX) {
    std::size_t slash = path.rfind('/', from + PATH_MAX - 2);
    if (slash == std::string::npos || slash <= from) {
      ok = false;
      break;
    }
    std::string piece = path.substr(from, slash - from);
    int next = openat(dir, piece.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir != AT_FDCWD)
      close(dir);
    dir = next;
    ok = dir >= 0;
    from = slash + 1;
  }
  ok = ok && fstatat(dir, path.c_str() + from, &st, 0) == 0;
  if (dir >= 0 && dir != AT_FDCWD)
    close(dir);
  return ok;
}

// The working folder, however long its path, or why it has none.
std::string WorkingFolder() {
  std::vector<char> buffer(PATH_MAX);
  while (!getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE)
      return std::string();
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// What a line about a missing document names when the working folder has no path: a removed
// folder's old path is still known to the kernel, marked " (deleted)".
std::string FolderWithoutPath(int error) {
  if (error != ENOENT)
    return std::string("the working folder (") + std::strerror(error) + ")";
  char link[PATH_MAX];
  ssize_t n = readlink("/proc/self/cwd", link, sizeof link);
  std::string path = n > 0 ? std::string(link, static_cast<std::size_t>(n)) : std::string();
  const std::string mark = " (deleted)";
  if (path.size() > mark.size() && path.compare(path.size() - mark.size(), mark.size(), mark) == 0)
    path.resize(path.size() - mark.size());
  return (path.empty() ? "the working folder" : path) + ", which has been removed";
}

// The handler's process holds the write end of this pipe until its exec: end of file when the
// handler started, an errno when it could not.
struct TStartWatch {
  std::string address, program;
};

void HandlerStartReported(FL_SOCKET fd, void *data) {
  auto *watch = static_cast<TStartWatch *>(data);
  int error = 0;
  ssize_t n = read(fd, &error, sizeof error);
  if (n < 0 && (errno == EAGAIN || errno == EINTR))
    return;
  if (n == static_cast<ssize_t>(sizeof error)) {
    diag::Linef(STDERR_FILENO, "Unable to open %s: %s could not be started (%s)",
                watch->address.c_str(), watch->program.c_str(), std::strerror(error));
  }
  Fl::remove_fd(fd);
  close(fd);
  delete watch;
}

} // namespace

std::string ResolveAddress(const std::string &address, const std::string &workDir) {
  if (HasPrefixNoCase(address, "http:") || HasPrefixNoCase(address, "file:") ||
      HasPrefixNoCase(address, "https:"))
    return address;
  std::string path = address, anchor;
  std::size_t hash = address.find('#');
  if (hash != std::string::npos) {
    path = address.substr(0, hash);
    anchor = address.substr(hash);
  }
  if (path.empty() || (path[0] != '/' && workDir.empty()))
    return std::string();
  std::string absolute = path[0] == '/' ? path : workDir + "/" + path;
  if (!Exists(absolute))
    return std::string();
  return "file://" + PercentEncodePath(absolute) + anchor;
}

std::string FindOnPath(const std::string &name) {
  if (name.find('/') != std::string::npos)
    return IsExecutableFile(name) ? name : std::string();
  const char *env = std::getenv("PATH");
  std::string dirs = env ? env : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t colon = dirs.find(':', start);
    if (colon == std::string::npos)
      colon = dirs.size();
    std::string dir = dirs.substr(start, colon - start);
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
    if (IsExecutableFile(candidate))
      return candidate;
    start = colon + 1;
  }
  return std::string();
}

std::vector<std::string> HandlerCommand(const std::string &address) {
  if (EnvSet("KDE_FULL_DESKTOP") && !FindOnPath("kfmclient").empty())
    return {"kfmclient", "exec", address};
  if (!EnvSet("KDE_FULL_DESKTOP") && EnvSet("GNOME_DESKTOP_SESSION_ID") &&
      !FindOnPath("gnome-open").empty())
    return {"gnome-open", address};
  if (!FindOnPath("xdg-open").empty())
    return {"xdg-open", address};
  return {};
}

bool Open(const std::string &address) {
  const std::string workDir = WorkingFolder();
  const int cwdError = errno;
  const std::string resolved = ResolveAddress(address, workDir);
  if (resolved.empty()) {
    std::string path = address.substr(0, address.find('#'));
    diag::Linef(STDERR_FILENO, "The manual is missing: no %s in %s", path.c_str(),
                workDir.empty() ? FolderWithoutPath(cwdError).c_str() : workDir.c_str());
    return false;
  }
  std::vector<std::string> args = HandlerCommand(resolved);
  // Standard output is kept for the picture diagnostics; this one goes to standard error.
  auto fail = [&resolved](const char *why) {
    diag::Linef(STDERR_FILENO, "Unable to open %s: %s", resolved.c_str(), why);
    return false;
  };
  if (args.empty())
    return fail("no desktop handler (xdg-open) is installed");
  // Everything the children need is prepared here: after fork they only make system calls.
  std::string program = FindOnPath(args[0]);
  std::vector<char *> argv;
  for (std::string &a : args)
    argv.push_back(&a[0]);
  argv.push_back(nullptr);
  // The handler's exec closes the write end; a failed exec writes its errno there first.
  int report[2];
  if (pipe2(report, O_CLOEXEC | O_NONBLOCK) != 0)
    return fail("no process could be started");

  // Double fork: the handler is adopted by init, so the game never waits for a viewer that
  // stays open and never leaves a zombie behind.
  pid_t child = fork();
  if (child < 0) {
    close(report[0]);
    close(report[1]);
    return fail("no process could be started");
  }
  if (child == 0) {
    pid_t grandchild = fork();
    if (grandchild == 0) {
      // The game ignores SIGPIPE; an ignored signal would stay ignored across exec.
      struct sigaction dfl {};
      dfl.sa_handler = SIG_DFL;
      sigaction(SIGPIPE, &dfl, nullptr);
      setsid();
      int devnull = open("/dev/null", O_RDWR);
      if (devnull >= 0) {
        dup2(devnull, STDIN_FILENO);
        dup2(devnull, STDOUT_FILENO);
      }
      const int reportFd = STDERR_FILENO + 1;
      if (report[1] != reportFd)
        dup2(report[1], reportFd);
      fcntl(reportFd, F_SETFD, FD_CLOEXEC);
      closefrom(reportFd + 1);
      execv(program.c_str(), argv.data());
      const int error = errno;
      ssize_t written = write(reportFd, &error, sizeof error);
      (void)written;
      _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  close(report[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    close(report[0]);
    return fail("no process could be started");
  }
  Fl::add_fd(report[0], FL_READ, HandlerStartReported, new TStartWatch{resolved, program});
  return true;
}

} // namespace desktop
