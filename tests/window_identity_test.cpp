// The game window as a window manager meets it: its class, title and icons when it asks to be
// mapped.
#include <gtest/gtest.h>

#include <FL/Fl_PNG_Image.H>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "tests/probe/process.h"
#include "window/window_mgr.h"

namespace {

using qtest::TChild;

// Claims the window-manager role on the display for as long as it lives, so every top-level
// window's map request comes here first, as it does to a real window manager.
class TWindowManagerRole {
public:
  explicit TWindowManagerRole(Display *d) : d_(d) {
    XSetErrorHandler(&TWindowManagerRole::OnError);
    failed_ = false;
    XSelectInput(d_, DefaultRootWindow(d_), SubstructureRedirectMask);
    XSync(d_, False);
    claimed_ = !failed_;
  }
  ~TWindowManagerRole() {
    XSelectInput(d_, DefaultRootWindow(d_), NoEventMask);
    XSync(d_, False);
  }
  bool Claimed() const { return claimed_; }

  // The next window that asks to be mapped, within the time limit; 0 if none does.
  Window NextMapRequest(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      while (XPending(d_)) {
        XEvent ev;
        XNextEvent(d_, &ev);
        if (ev.type == MapRequest)
          return ev.xmaprequest.window;
      }
      pollfd p{ConnectionNumber(d_), POLLIN, 0};
      poll(&p, 1, 20);
    }
    return 0;
  }

private:
  static int OnError(Display *, XErrorEvent *) {
    failed_ = true; // another client already manages the windows
    return 0;
  }
  static inline bool failed_ = false;
  Display *d_;
  bool claimed_ = false;
};

std::string TextProperty(Display *d, Window w, const char *atom) {
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char *data = nullptr;
  std::string text;
  if (XGetWindowProperty(d, w, XInternAtom(d, atom, False), 0, 1024, False, AnyPropertyType, &type,
                         &format, &n, &after, &data) == Success &&
      data && format == 8)
    text.assign(reinterpret_cast<char *>(data), n);
  XFree(data);
  return text;
}

// _NET_WM_ICON: side by side images, each its width, its height and then ARGB pixels row by row.
std::map<int, std::vector<unsigned long>> WindowIcons(Display *d, Window w) {
  std::map<int, std::vector<unsigned long>> icons;
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char *data = nullptr;
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_ICON", False), 0, 1 << 20, False,
                         XA_CARDINAL, &type, &format, &n, &after, &data) != Success ||
      !data || format != 32) {
    XFree(data);
    return icons;
  }
  const auto *v = reinterpret_cast<const unsigned long *>(data); // Xlib hands out longs
  for (unsigned long i = 0; i + 2 <= n;) {
    const unsigned long iw = v[i], ih = v[i + 1];
    if (iw == 0 || iw != ih || i + 2 + iw * ih > n)
      break;
    icons[static_cast<int>(iw)].assign(v + i + 2, v + i + 2 + iw * ih);
    i += 2 + iw * ih;
  }
  XFree(data);
  return icons;
}

// Pixels of the project's PNG icon at one size, as the ARGB values a window carries.
std::vector<unsigned long> PngIcon(int side) {
  const std::string path = std::string(QORVANE_SOURCE_DIR) + "/data/icons/hicolor/" +
                           std::to_string(side) + "x" + std::to_string(side) + "/apps/qorvane.png";
  Fl_PNG_Image png(path.c_str());
  std::vector<unsigned long> argb;
  if (png.fail() || png.w() != side || png.h() != side || png.d() != 4)
    return argb;
  const auto *p = reinterpret_cast<const unsigned char *>(png.data()[0]);
  for (int i = 0; i < side * side; ++i, p += 4)
    argb.push_back((static_cast<unsigned long>(p[3]) << 24) | (p[0] << 16) | (p[1] << 8) | p[2]);
  return argb;
}

TEST(WindowIdentityTest, ClassTitleAndIconsAreSetBeforeTheWindowIsMapped) {
  std::unique_ptr<Display, int (*)(Display *)> display(XOpenDisplay(nullptr), XCloseDisplay);
  Display *d = display.get();
  ASSERT_NE(d, nullptr) << "this test needs an X display (run it under xvfb-run)";
  TWindowManagerRole wm(d);
  ASSERT_TRUE(wm.Claimed()) << "a window manager already runs on this display";

  TChild game({QORVANE_BINARY}, QORVANE_SOURCE_DIR);
  ASSERT_TRUE(game.Started());
  const Window w = wm.NextMapRequest(10.0);
  ASSERT_NE(w, 0u) << "the game never asked to map a window";

  // What a taskbar reads at this moment is what it uses to match the menu entry.
  XClassHint hint{};
  ASSERT_TRUE(XGetClassHint(d, w, &hint));
  EXPECT_STREQ(hint.res_name, "qorvane");
  EXPECT_STREQ(hint.res_class, "qorvane");
  XFree(hint.res_name);
  XFree(hint.res_class);
  EXPECT_EQ(TextProperty(d, w, "_NET_WM_NAME"), kAppTitle);
  EXPECT_EQ(TextProperty(d, w, "WM_NAME"), kAppTitle);

  const std::map<int, std::vector<unsigned long>> icons = WindowIcons(d, w);
  for (int side : {16, 32, 48, 64}) {
    SCOPED_TRACE(side);
    ASSERT_EQ(icons.count(side), 1u) << "no icon of this size";
    const std::vector<unsigned long> want = PngIcon(side);
    ASSERT_EQ(want.size(), static_cast<size_t>(side * side)) << "cannot read the PNG icon";
    int wrong = 0;
    for (size_t i = 0; i < want.size(); ++i)
      wrong += (icons.at(side)[i] & 0xFFFFFFFFul) != want[i];
    EXPECT_EQ(wrong, 0) << "pixels that differ from the PNG icon";
  }
  EXPECT_EQ(icons.size(), 4u);

  XMapWindow(d, w);
  XSync(d, False);
  qtest::RequestClose(d, w);
  const int status = game.WaitExit(10.0);
  ASSERT_NE(status, -1);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
