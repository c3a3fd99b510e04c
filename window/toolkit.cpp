// The differences between FLTK 1.3 and FLTK 1.4: display, scale factor and picture drawing.
#include "window/toolkit.h"

#include <FL/Fl.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Window.H>
#include <FL/platform.H>
#include <X11/Xlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "base/diagnostics.h"
#include "window/xsettings.h"

#if FL_API_VERSION >= 10400
#define QORVANE_FLTK_SCALES 1
#else
#define QORVANE_FLTK_SCALES 0
#include <X11/Xft/Xft.h>
#endif

namespace toolkit {
namespace {

// Address space the toolkit takes, beyond what is mapped when the game starts, to open the
// display, load its fonts and show the first room, with a margin: FLTK 1.3 about 4 MiB; FLTK 1.4
// about 13 MiB, with cairo, pango and a GLib thread whose stack must fit.
#if QORVANE_FLTK_SCALES
constexpr unsigned long long kToolkitAddressSpace = 20ull << 20;
#else
constexpr unsigned long long kToolkitAddressSpace = 8ull << 20;
#endif

const char *EnvOrUnset(const char *name) {
  const char *value = std::getenv(name);
  return value ? value : "(unset)";
}

// FLTK reports a display it cannot open through Fl::fatal, with its own wording; the player
// gets one line that says which desktops were tried.
void NoDisplay(const char *, ...) {
#if QORVANE_FLTK_SCALES
  // FLTK_BACKEND lets FLTK try one kind of desktop alone: the line names only that one.
  const std::string backend = std::getenv("FLTK_BACKEND") ? std::getenv("FLTK_BACKEND") : "";
  if (backend == "x11")
    diag::Linef(STDERR_FILENO,
                "qorvane: no desktop to open the window on: no X display (DISPLAY=%s), and "
                "FLTK_BACKEND=x11 rules out Wayland",
                EnvOrUnset("DISPLAY"));
  else if (backend == "wayland")
    diag::Linef(STDERR_FILENO,
                "qorvane: no desktop to open the window on: no Wayland compositor "
                "(WAYLAND_DISPLAY=%s), and FLTK_BACKEND=wayland rules out X11",
                EnvOrUnset("WAYLAND_DISPLAY"));
  else
    diag::Linef(STDERR_FILENO,
                "qorvane: no desktop to open the window on: no Wayland compositor "
                "(WAYLAND_DISPLAY=%s) and no X display (DISPLAY=%s)",
                EnvOrUnset("WAYLAND_DISPLAY"), EnvOrUnset("DISPLAY"));
#else
  diag::Linef(STDERR_FILENO, "qorvane: no desktop to open the window on: no X display (DISPLAY=%s)",
              EnvOrUnset("DISPLAY"));
#endif
  std::exit(1);
}

#if QORVANE_FLTK_SCALES
void PlainTextOnColourMaps() {}
#else
// On a screen of 8 bits or a colour map, Xft's antialiased text comes out as a solid bar of the
// glyphs' box on any background but white (every button label): there the text is drawn plain.
void PlainTextOnColourMaps() {
  if (fl_visual && fl_visual->c_class == TrueColor && fl_visual->depth >= 15)
    return;
  if (FcPattern *plain = FcPatternCreate()) {
    FcPatternAddBool(plain, XFT_ANTIALIAS, FcFalse);
    FcPatternAddBool(plain, XFT_RENDER, FcFalse);
    XftDefaultSet(fl_display, plain); // Xft owns the pattern from here on
  }
}
#endif

// The toolkit's own warnings and errors are lines like the game's: they never stop the game.
void ToolkitMessage(const char *format, ...) {
  va_list args;
  va_start(args, format);
  diag::VLinef(STDERR_FILENO, format, args);
  va_end(args);
}

#if QORVANE_FLTK_SCALES
// True when a Wayland compositor takes a connection at WAYLAND_DISPLAY: a path, or a name in
// XDG_RUNTIME_DIR ("wayland-0" when unset), as the Wayland client library looks for it.
bool CompositorAnswers() {
  const char *name = std::getenv("WAYLAND_DISPLAY");
  const char *runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string path = name && *name ? name : "wayland-0";
  if (path[0] != '/') {
    if (!runtime || !*runtime)
      return false;
    path = std::string(runtime) + "/" + path;
  }
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path)
    return false;
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, path.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  const bool answers = connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
  close(fd);
  return answers;
}

// Where the compositor draws no title bar, libdecor draws one with the best plugin it finds, and
// on GNOME that is its GTK plugin: GTK in the game's process, a second toolkit with a main loop
// and an accessibility bridge of its own, which takes the screen reader's place and hides the
// game from it (and costs megabytes besides). The game points libdecor at a folder beside the
// program that holds the cairo plugin alone, made when the game is built or installed, unless
// the player has chosen a folder or that plugin is not installed.
bool gChoseDecorations = false;

void ChooseDecorations() {
  if (std::getenv("LIBDECOR_PLUGIN_DIR"))
    return;
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0)
    return;
  std::string dir(self, static_cast<size_t>(n));
  dir.erase(dir.find_last_of('/') + 1);
  dir += "decorations";
  if (access((dir + "/libdecor-cairo.so").c_str(), R_OK) == 0)
    gChoseDecorations = setenv("LIBDECOR_PLUGIN_DIR", dir.c_str(), 1) == 0;
}
#endif

} // namespace

bool RoomToStart() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    return true;
  // The first field of statm: the address space mapped so far, in pages.
  unsigned long pages = 0;
  if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%lu", &pages) != 1)
      pages = 0;
    std::fclose(statm);
  }
  const unsigned long long mapped = static_cast<unsigned long long>(pages) * sysconf(_SC_PAGESIZE);
  return limit.rlim_cur >= mapped + kToolkitAddressSpace;
}

void OpenDisplay() {
  Fl::warning = ToolkitMessage;
  Fl::error = ToolkitMessage;
  void (*fatal)(const char *, ...) = Fl::fatal;
  Fl::fatal = NoDisplay;
#if QORVANE_FLTK_SCALES
  // FLTK ends the program with its own words on a value it does not know.
  if (const char *backend = std::getenv("FLTK_BACKEND")) {
    const std::string b = backend;
    if (!b.empty() && b != "x11" && b != "wayland") {
      diag::Linef(STDERR_FILENO,
                  "qorvane: FLTK_BACKEND=%s names no desktop the game knows: use wayland or x11, "
                  "or leave it unset",
                  backend);
      std::exit(1);
    }
  }
  // With FLTK_BACKEND=wayland and no compositor FLTK ends the program with its own words.
  if (const char *backend = std::getenv("FLTK_BACKEND"))
    if (std::string(backend) == "wayland" && !CompositorAnswers())
      NoDisplay(nullptr);
  ChooseDecorations();
#endif
  fl_open_display();
  Fl::fatal = fatal;
  PlainTextOnColourMaps();
}

#if QORVANE_FLTK_SCALES

bool OnX11() {
  return fl_x11_display() != nullptr;
}

// Below half size the story's text is too small to read; only a screen too small for the window
// at half size takes it lower.
constexpr float kMinScale = 0.5f;

namespace {

// Each screen's factor as the desktop gave it, before the game lowered any to fit the window.
std::vector<float> gDesktopScale;
int gFitW = 0, gFitH = 0;
void (*gScreensChanged)() = nullptr;

// FLTK takes the factor from the desktop and FLTK_SCALING_FACTOR with few checks: a huge one
// makes a window the X server refuses.
float SaneScale(float scale) {
  if (!std::isfinite(scale) || scale <= 0.0f)
    scale = 1.0f;
  return std::max(scale, kMinScale);
}

// The factor at which w x h layout units fit a work area of areaW x areaH pixels of the screen.
float FitScale(float scale, double areaW, double areaH, int w, int h) {
  if (areaW > 0 && areaH > 0)
    scale = std::min({scale, static_cast<float>(areaW / w), static_cast<float>(areaH / h)});
  return scale;
}

int OnScreens(int event) {
  if (event != FL_SCREEN_CONFIGURATION_CHANGED || gFitW <= 0 || gFitH <= 0)
    return 0;
  for (int n = 0; n < Fl::screen_count(); ++n) {
    const float now = Fl::screen_scale(n);
    const float desktop =
        static_cast<size_t>(n) < gDesktopScale.size() ? gDesktopScale[n] : SaneScale(now);
    // The work area comes in units of the factor in use. The window is rescaled only when its
    // factor changes, so its size is set once, with no detour through factor 1.
    int x, y, areaW, areaH;
    Fl::screen_work_area(x, y, areaW, areaH, n);
    const float scale = FitScale(desktop, static_cast<double>(areaW) * now,
                                 static_cast<double>(areaH) * now, gFitW, gFitH);
    if (std::fabs(scale - now) > 1e-3f)
      Fl::screen_scale(n, scale);
  }
  if (gScreensChanged)
    gScreensChanged();
  return 0;
}

} // namespace

void PrepareScale(int w, int h) {
  Fl::keyboard_screen_scaling(0);
  gDesktopScale.clear();
  for (int n = 0; n < Fl::screen_count(); ++n) {
    const float desktop = SaneScale(Fl::screen_scale(n));
    gDesktopScale.push_back(desktop);
    // At factor 1 the work area comes in the screen's own pixels (logical ones on Wayland).
    Fl::screen_scale(n, 1.0f);
    int x, y, areaW, areaH;
    Fl::screen_work_area(x, y, areaW, areaH, n);
    Fl::screen_scale(n, FitScale(desktop, areaW, areaH, w, h));
  }
}

void FollowScreens(int w, int h, void (*changed)()) {
  gFitW = w;
  gFitH = h;
  gScreensChanged = changed;
  Fl::remove_handler(OnScreens);
  Fl::add_handler(OnScreens);
}

float Scale(Fl_Window *window) {
  float scale = Fl::screen_scale(window ? window->screen_num() : 0);
  if (!(scale > 0.0f && std::isfinite(scale)))
    scale = 1.0f;
#ifdef FLTK_USE_WAYLAND
  // On Wayland FLTK's factor is only its own; the output's scale comes on top, as the buffer's.
  if (window && window->shown() && fl_wl_display())
    scale *= static_cast<float>(fl_wl_buffer_scale(window));
#endif
  return scale;
}

void DrawAtLayoutSize(Fl_RGB_Image *picture, int w, int h) {
  picture->scale(w, h, 0, 1);
}

#else // FLTK 1.3: X11 at one density

bool OnX11() {
  return true;
}

void PrepareScale(int, int) {}

void FollowScreens(int, int, void (*)()) {}

float Scale(Fl_Window *) {
  return 1.0f;
}

void DrawAtLayoutSize(Fl_RGB_Image *, int, int) {}

#endif

namespace {

Display *XDisplayOrNull() {
#if QORVANE_FLTK_SCALES
  return fl_x11_display();
#else
  return fl_display;
#endif
}

int IgnoreXError(Display *, XErrorEvent *) {
  return 0;
}

} // namespace

int DoubleClickMs() {
  constexpr int kUsual = 400;
  Display *d = XDisplayOrNull();
  if (!d)
    return kUsual;
  static Atom selection = None, settings = None;
  if (selection == None) {
    char name[32];
    std::snprintf(name, sizeof name, "_XSETTINGS_S%d", DefaultScreen(d));
    selection = XInternAtom(d, name, False);
    settings = XInternAtom(d, "_XSETTINGS_SETTINGS", False);
  }
  const Window owner = XGetSelectionOwner(d, selection);
  if (owner == None)
    return kUsual;
  // The daemon may end between the two requests: its window gone is no time published, not an
  // error for the toolkit to report. Errors already on their way go to the toolkit first.
  XSync(d, False);
  auto *toolkitHandler = XSetErrorHandler(IgnoreXError);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char *data = nullptr;
  // At most 64 KiB of another program's list; a time further on is not found.
  const int status = XGetWindowProperty(d, owner, settings, 0, (64 << 10) / 4, False, settings,
                                        &type, &format, &items, &after, &data);
  XSetErrorHandler(toolkitHandler);
  int32_t ms = kUsual;
  const bool found = status == Success && data && type == settings && format == 8 &&
                     xsettings::FindInt(data, items, "Net/DoubleClickTime", ms);
  if (data)
    XFree(data);
  return found ? std::clamp<int32_t>(ms, 100, 1000) : kUsual;
}

int DevicePixels(int units, float scale) {
  if (units <= 0)
    return 0;
  return std::max(1, static_cast<int>(std::lround(units * static_cast<double>(scale))));
}

void WindowShown() {
#if QORVANE_FLTK_SCALES
  if (gChoseDecorations)
    unsetenv("LIBDECOR_PLUGIN_DIR");
  gChoseDecorations = false;
#endif
}

} // namespace toolkit
