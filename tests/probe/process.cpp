// Test support for whole programs: spawning without a shell, finding and closing their window.
#include "tests/probe/process.h"
#include "window/window_mgr.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

// The caller's own environment, handed to children when no TEnv is given.
extern char **environ;

namespace qtest {

TChild::TChild(const std::vector<std::string> &args, const std::string &dir, bool withStderr) {
  int fds[2];
  if (pipe(fds) != 0)
    return;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
  if (withStderr)
    posix_spawn_file_actions_adddup2(&fa, fds[1], STDERR_FILENO);
  // The child drops its copy of the read end, and the parent its write end below; otherwise
  // ReadAll would never see end-of-file.
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  Spawn(args, &fa);
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  out_ = fds[0];
}

// No pipe is made here, so out_ stays -1 and ReadAll returns "".
TChild::TChild(const std::vector<std::string> &args, const std::string &dir, const TSetup &setup) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  setup(&fa);
  Spawn(args, &fa);
  posix_spawn_file_actions_destroy(&fa);
}

TChild::TChild(const std::vector<std::string> &args, const std::string &dir, const TSetup &setup,
               const TEnv &env) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  setup(&fa);
  Spawn(args, &fa, &env);
  posix_spawn_file_actions_destroy(&fa);
}

void TChild::Spawn(const std::vector<std::string> &args, posix_spawn_file_actions_t *fa,
                   const TEnv *env) {
  // argv[0] is also the program's path: posix_spawn does not search PATH, so callers pass absolute
  // paths. The pointers only need to live through the call.
  std::vector<char *> argv;
  for (const std::string &a : args)
    argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char *> envp;
  if (env) {
    for (const std::string &kv : *env)
      envp.push_back(const_cast<char *>(kv.c_str()));
    envp.push_back(nullptr);
  }
  // A failed spawn leaves pid_ at -1, so Started() is false and the destructor kills nothing.
  if (posix_spawn(&pid_, argv[0], fa, nullptr, argv.data(), env ? envp.data() : environ) != 0)
    pid_ = -1;
}

TChild::~TChild() {
  // Only a child not yet reaped is killed and waited for.
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (out_ >= 0)
    close(out_);
}

bool TChild::Running() {
  int st = 0;
  rusage ru{};
  // WNOHANG reaps without blocking; the status and the rusage peak (ru_maxrss, in KiB on Linux)
  // are kept, since a reaped child cannot be asked again.
  if (pid_ > 0 && !exited_ && wait4(pid_, &st, WNOHANG, &ru) == pid_) {
    exited_ = true;
    status_ = st;
    maxRssKiB_ = ru.ru_maxrss;
  }
  return pid_ > 0 && !exited_;
}

// Polls every 10 ms; a child that never started also gives -1.
int TChild::WaitExit(double seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (Running() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return exited_ ? status_ : -1;
}

std::string TChild::ReadAll() {
  std::string s;
  char buf[4096];
  ssize_t n;
  // Reads until end-of-file or a read error, so it blocks while any holder of the write end keeps
  // it open.
  while (out_ >= 0 && (n = read(out_, buf, sizeof buf)) > 0)
    s.append(buf, static_cast<size_t>(n));
  return s;
}

TScopedEnv::TScopedEnv(const TVars &vars) {
  for (const auto &[name, value] : vars) {
    const char *old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      setenv(name.c_str(), value, 1);
    else
      unsetenv(name.c_str());
  }
}

TScopedEnv::~TScopedEnv() {
  // Restores in reverse order, so a name listed twice ends with the value it had before the first
  // change.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->second)
      setenv(it->first.c_str(), it->second->c_str(), 1);
    else
      unsetenv(it->first.c_str());
  }
}

TXvfb::TXvfb(const std::string &size, int depth, const std::string &inside) {
  int fds[2];
  if (pipe(fds) != 0)
    return;
  // The pipe has no close-on-exec, so the server inherits the write end and is told its number as
  // text.
  const std::string fd = std::to_string(fds[1]);
  // The server ends with the thread that started it, however that ends (a test killed, or the
  // game's _exit inside an in-process test, skips every destructor): setpriv asks the kernel for
  // SIGTERM then, before it becomes the server. Its output goes nowhere, so that even a server
  // left behind would never hold CTest's pipe open.
  std::vector<std::string> args{"/usr/bin/setpriv", "--pdeathsig", "TERM", "--"};
  if (inside.empty())
    args.insert(args.end(), {"/usr/bin/Xvfb", "-displayfd", fd, "-screen", "0",
                             size + "x" + std::to_string(depth)});
  else
    args.insert(args.end(), {"/usr/bin/env", "DISPLAY=" + inside, "/usr/bin/Xephyr", "-displayfd",
                             fd, "-screen", size + "x" + std::to_string(depth), "-resizeable"});
  // -noreset keeps the server running when its last client disconnects between tests.
  args.insert(args.end(), {"-nolisten", "tcp", "-noreset"});
  server_ = std::make_unique<TChild>(args, "/", [&](posix_spawn_file_actions_t *fa) {
    posix_spawn_file_actions_addclose(fa, fds[0]);
    posix_spawn_file_actions_addopen(fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  });
  // With the parent's write end closed, a server that dies before writing gives end-of-file
  // instead of a hang.
  close(fds[1]);
  // Xvfb writes the number and the newline apiece, and ends if the pipe has closed between.
  std::string number;
  char c = 0;
  // At most 8 characters up to a newline: "12\n" gives ":12"; a missing newline leaves the name
  // empty.
  while (number.size() < 8 && read(fds[0], &c, 1) == 1 && c != '\n')
    number += c;
  close(fds[0]);
  if (c == '\n' && !number.empty())
    name_ = ":" + number;
}

TXvfb::~TXvfb() {
  if (server_ && server_->Started()) {
    kill(server_->Pid(), SIGTERM);
    // Waits up to ten seconds for the server to exit after SIGTERM.
    server_->WaitExit(10);
  }
}

namespace {

// Depth-first search by WM_NAME from w; the first match in tree order wins, 0 if none.
Window FindWindowNamed(Display *d, Window w, const char *name) {
  char *wn = nullptr;
  if (XFetchName(d, w, &wn) && wn) {
    bool match = std::strcmp(wn, name) == 0;
    XFree(wn);
    if (match)
      return w;
  }
  Window root, parent, *kids = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &kids, &n)) {
    for (unsigned i = 0; i < n && !found; ++i)
      found = FindWindowNamed(d, kids[i], name);
    if (kids)
      XFree(kids);
  }
  return found;
}

int IgnoreXError(Display *, XErrorEvent *) {
  return 0;
}

} // namespace

Window WaitForGameWindow(Display *d, TChild &game) {
  // The windows of a game that has just ended go when the server notices, which can be between
  // XQueryTree and the next request about one of them: a BadWindow then only means "not this one".
  const XErrorHandler previous = XSetErrorHandler(IgnoreXError);
  Window found = 0;
  // Up to 500 tries 20 ms apart, about ten seconds, ending early once the game has exited.
  for (int i = 0; i < 500 && game.Running() && !found; ++i) {
    XWindowAttributes a;
    Window w = FindWindowNamed(d, DefaultRootWindow(d), kAppTitle);
    if (w && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable)
      found = w;
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // XSync makes the server answer every pending request while errors are still ignored, before the
  // previous handler comes back.
  XSync(d, False);
  XSetErrorHandler(previous);
  return found;
}

void PointAndKey(Display *d, Window w, int x, int y, unsigned long keysym) {
  Window child;
  int rx = 0, ry = 0;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), x, y, &rx, &ry, &child);
  // Screen -1 means the current screen; the coordinates were translated to the root window first.
  XTestFakeMotionEvent(d, -1, rx, ry, CurrentTime);
  const KeyCode code = XKeysymToKeycode(d, keysym);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  XSync(d, False);
}

void PointAndClick(Display *d, Window w, int x, int y) {
  Window child;
  int rx = 0, ry = 0;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), x, y, &rx, &ry, &child);
  XTestFakeMotionEvent(d, -1, rx, ry, CurrentTime);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XSync(d, False);
}

void RequestClose(Display *d, Window w) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  // Sent to the window itself with no event mask, so it reaches only the client that created the
  // window.
  XSendEvent(d, w, False, NoEventMask, &ev);
  XSync(d, False);
}

} // namespace qtest
