// Screen-reader support, the game's side: the switch watcher, the module's loading, the screen
// handed over after each change and the presses taken back into the event loop.
#include "window/a11y.h"

#include <FL/Fl.H>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "base/diagnostics.h"
#include "window/a11y_screen.h"
#include "window/a11y_switch.h"

namespace a11y {
namespace {

void (*gDescribe)(TScreen &) = nullptr;
void (*gPress)(uint32_t) = nullptr;
const TModule *gModule = nullptr;
bool gTried = false;
bool gScheduled = false;
uint32_t gLastId = 0;

// The module sits beside the program: build/ in a build, libexec/qorvane/ when installed.
std::string ModulePath() {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0)
    return kModuleFile;
  std::string path(self, static_cast<size_t>(n));
  path.erase(path.find_last_of('/') + 1);
  return path + kModuleFile;
}

// The watcher calls back from inside its own handler: what it starts runs once that is over.
void Later(void *what) {
  Fl::add_timeout(0.0, reinterpret_cast<Fl_Timeout_Handler>(what));
}

void Publish(void *) {
  gScheduled = false;
  if (!gModule)
    return;
  TScreen screen;
  gDescribe(screen);
  gModule->show(screen);
}

// The desktop has an accessibility bus again, with its switch on.
void Restart(void *) {
  a11y_switch::Stop();
  if (gModule)
    gModule->restart();
  Changed();
}

// Presses arrive as ids on a pipe; each is pressed here, in the event loop, as a click would be.
// A read never blocks: the descriptor is non-blocking and a short read keeps nothing back.
void TakePresses(int fd, void *) {
  uint32_t ids[64];
  for (;;) {
    const ssize_t n = read(fd, ids, sizeof ids);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      if (n == 0 || errno != EAGAIN) // the module closed it: no more presses can come
        Fl::remove_fd(fd);
      return;
    }
    for (ssize_t i = 0; i < n / static_cast<ssize_t>(sizeof ids[0]); ++i) {
      if (ids[i] == kBusLost)
        a11y_switch::Watch(Later, reinterpret_cast<void *>(Restart));
      else
        gPress(ids[i]);
    }
  }
}

void Load(void *) {
  if (gTried)
    return;
  gTried = true;
  a11y_switch::Stop(); // the module keeps its own watch on the desktop from here
  const std::string path = ModulePath();
  void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  const auto start = handle ? reinterpret_cast<TStart>(dlsym(handle, kStartSymbol)) : nullptr;
  int fds[2];
  if (!start || pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    diag::Linef(STDERR_FILENO, "qorvane: the screen reader cannot reach the game: %s",
                handle ? "the module is from another build" : dlerror());
    return;
  }
  THost host;
  host.pressFd = fds[1];
  gModule = start(host, kModuleVersion);
  if (!gModule) {
    close(fds[0]);
    close(fds[1]);
    return;
  }
  Fl::add_fd(fds[0], FL_READ, TakePresses);
  Changed();
}

} // namespace

void Start(void (*describe)(TScreen &), void (*press)(uint32_t)) {
  gDescribe = describe;
  gPress = press;
  a11y_switch::Watch(Later, reinterpret_cast<void *>(Load));
}

void Changed() {
  if (!gModule || gScheduled)
    return;
  gScheduled = true;
  // A moment later, so that the new room is drawn first: measuring the passage's characters for
  // the screen reader never holds up what the player sees.
  Fl::add_timeout(0.02, Publish);
}

bool Active() {
  return gModule != nullptr;
}

uint32_t NewButtonId() {
  return ++gLastId;
}

} // namespace a11y
