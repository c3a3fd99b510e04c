// Test support for whole programs: a child started without a shell, and its window on X.
#pragma once

#include <X11/Xlib.h>
#include <spawn.h>
#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qtest {

// A child process started without a shell, its stdout (and, if asked, stderr) on a pipe.
class TChild {
public:
  TChild(const std::vector<std::string> &args, const std::string &dir, bool withStderr = false);
  // A child whose descriptors the caller sets up instead (a file, a dead pipe, closed ones);
  // ReadAll() then has nothing to read.
  using TSetup = std::function<void(posix_spawn_file_actions_t *)>;
  TChild(const std::vector<std::string> &args, const std::string &dir, const TSetup &setup);
  // The same with this environment ("NAME=value" each) instead of the caller's own.
  using TEnv = std::vector<std::string>;
  TChild(const std::vector<std::string> &args, const std::string &dir, const TSetup &setup,
         const TEnv &env);
  ~TChild();
  TChild(const TChild &) = delete;
  TChild &operator=(const TChild &) = delete;
  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  bool Running();
  // Waits for the exit; returns the raw wait status, or -1 on time-out.
  int WaitExit(double seconds);
  // Everything written to the pipe, up to its end (when the child and its heirs have closed it).
  std::string ReadAll();
  // The child's peak resident memory in KiB, once it has exited (as wait4 tells it); else -1.
  long MaxRssKiB() const { return maxRssKiB_; }

private:
  void Spawn(const std::vector<std::string> &args, posix_spawn_file_actions_t *fa,
             const TEnv *env = nullptr);
  pid_t pid_ = -1;
  int out_ = -1;
  bool exited_ = false;
  int status_ = 0;
  long maxRssKiB_ = -1;
};

// Sets and unsets environment variables (a null value unsets) for as long as the object lives,
// so the children started meanwhile see them; the old values come back when it dies.
class TScopedEnv {
public:
  using TVars = std::vector<std::pair<std::string, const char *>>;
  explicit TScopedEnv(const TVars &vars);
  ~TScopedEnv();
  TScopedEnv(const TScopedEnv &) = delete;
  TScopedEnv &operator=(const TScopedEnv &) = delete;

private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A private Xvfb with one screen of a given size ("1024x768") and depth, for a game started as a
// child; Name() is empty when it did not start.
//
// With `inside` (a display's name), a Xephyr in a window on that display instead: an X server
// whose screen RandR can resize while a game runs (`xrandr -s 640x480`), as a desktop's display
// settings do. Xvfb's own RandR refuses any change of its screen.
class TXvfb {
public:
  explicit TXvfb(const std::string &size, int depth = 24, const std::string &inside = "");
  ~TXvfb(); // ended with SIGTERM, so that it removes its socket and lock before the next starts
  TXvfb(const TXvfb &) = delete;
  TXvfb &operator=(const TXvfb &) = delete;
  const std::string &Name() const { return name_; }

private:
  std::unique_ptr<TChild> server_;
  std::string name_;
};

// The game's mapped window (titled kAppTitle) once it is viewable; 0 if the child ends first or
// it does not appear within ten seconds.
Window WaitForGameWindow(Display *d, TChild &game);
// Moves the real pointer to (x, y) in the window, which gives it the keyboard when no window
// manager runs, and sends a press and release of the key (an X keysym).
void PointAndKey(Display *d, Window w, int x, int y, unsigned long keysym);
// Moves the real pointer to (x, y) in the window and clicks mouse button 1 there.
void PointAndClick(Display *d, Window w, int x, int y);
// Sends the window manager's close request (WM_DELETE_WINDOW), as the title bar's control does.
void RequestClose(Display *d, Window w);

} // namespace qtest
