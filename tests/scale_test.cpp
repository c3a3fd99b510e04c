// The window at the desktop's scale factor (FLTK 1.4): size in device pixels, the picture decoded
// for the panel's device size, sharp text, labels that fit, a factor that fits the screen.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/platform.H>
#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "tests/probe/files.h"
#include "tests/probe/process.h"
#include "tests/probe/x_pixels.h"
#include "tests/support.h"
#include "window/image_loader.h"
#include "window/layout.h"
#include "window/toolkit.h"
#include "window/window_mgr.h"
#include "world/room.h"

using namespace qtest;

namespace {

int Px(int units, double factor) {
  return static_cast<int>(std::lround(units * factor));
}

struct TRgbRect {
  int w, h;
  std::vector<unsigned char> px;
};

TRgbRect ReadDevice(int x, int y, int w, int h) {
  Pump(0.05);
  return {w, h, ReadRgb(fl_display, fl_xid(WindowMgr->mainWindow), x, y, w, h)};
}

// Mean and worst channel difference between a screen rectangle and a picture of its size.
std::pair<double, int> Compare(const TRgbRect &shown, const picture::TRgb &expected) {
  if (shown.px.size() != expected.px.size())
    return {255.0, 255};
  int worst = 0;
  double sum = 0;
  for (std::size_t i = 0; i < shown.px.size(); ++i) {
    const int d = std::abs(int(shown.px[i]) - int(expected.px[i]));
    worst = std::max(worst, d);
    sum += d;
  }
  return {sum / static_cast<double>(shown.px.size()), worst};
}

class ScaleTest : public ::testing::TestWithParam<double> {
protected:
  void SetUp() override {
    ASSERT_EQ(chdir(QORVANE_SOURCE_DIR), 0);
    const std::string factor = std::to_string(GetParam());
    setenv("FLTK_SCALING_FACTOR", factor.c_str(), 1);
    StartGameAndShow();
  }
};

TEST_P(ScaleTest, WindowPictureAndTextAreDrawnAtTheFactor) {
  const double f = GetParam();
  Fl_Window *win = WindowMgr->mainWindow;
  EXPECT_FLOAT_EQ(toolkit::Scale(win), static_cast<float>(f));
  EXPECT_EQ(win->w(), layout::kWindowW) << "layout units do not change with the factor";
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(fl_display, fl_xid(win), &a));
  EXPECT_EQ(a.width, Px(layout::kWindowW, f));
  EXPECT_EQ(a.height, Px(layout::kWindowH, f));

  // The panel shows the plate decoded and fitted at the panel's device size, pixel for pixel.
  const int pw = Px(layout::kPanelW, f), ph = Px(layout::kPanelH, f);
  const TRgbRect shown = ReadDevice(Px(layout::kPanelX, f), Px(layout::kPanelY, f), pw, ph);
  picture::TRgb decoded;
  ASSERT_TRUE(picture::DecodeJpegFile("data/media/img/brownBox.jpg", decoded, pw, ph));
  const auto [mean, worst] = Compare(shown, picture::CoverFit(decoded, pw, ph));
  EXPECT_LT(mean, 0.5) << "panel against the plate at " << pw << "x" << ph;
  EXPECT_LE(worst, 8) << "panel against the plate at " << pw << "x" << ph;
  if (f >= 2.0) {
    // A picture fitted at 1x and enlarged is visibly further from it.
    picture::TRgb small;
    ASSERT_TRUE(picture::DecodeJpegFile("data/media/img/brownBox.jpg", small, layout::kPanelW,
                                        layout::kPanelH));
    small = picture::CoverFit(small, layout::kPanelW, layout::kPanelH);
    const auto [enlargedMean, enlargedWorst] = Compare(shown, picture::CoverFit(small, pw, ph));
    EXPECT_GT(enlargedMean, 3 * mean) << "the panel looks enlarged from 1x";
    (void)enlargedWorst;

    // Text drawn at 2x has edges inside every 2x2 block of device pixels; text drawn at 1x and
    // enlarged has none.
    const TRgbRect text = ReadDevice(Px(8, f), Px(8, f), Px(380, f), Px(120, f));
    int inked = 0, split = 0;
    for (int y = 0; y + 1 < text.h; y += 2)
      for (int x = 0; x + 1 < text.w; x += 2) {
        auto at = [&](int dx, int dy) { return text.px[((y + dy) * text.w + x + dx) * 3]; };
        const int lo = std::min({at(0, 0), at(1, 0), at(0, 1), at(1, 1)});
        const int hi = std::max({at(0, 0), at(1, 0), at(0, 1), at(1, 1)});
        if (lo < 128) {
          ++inked;
          split += hi - lo > 16;
        }
      }
    ASSERT_GT(inked, 500) << "the story pane shows no text";
    EXPECT_GT(split, inked / 3) << split << " of " << inked << " inked blocks have inner edges";
  }
}

// Every label fits its button at the factor, in every room with choices, all in the room's one
// size.
TEST_P(ScaleTest, EveryLabelFitsItsButton) {
  WindowMgr->mainWindow->make_current();
  auto check = [](Fl_Widget *b, uint16_t room) {
    fl_font(b->labelfont(), b->labelsize());
    const int inner = b->w() - Fl::box_dw(b->box()) - 4;
    int w = 0, h = 0;
    fl_measure(b->label(), w, h, 0);
    if (w > inner) {
      // A label wrapped onto two lines must fit in height instead.
      w = inner;
      fl_measure(b->label(), w, h, 0);
      EXPECT_LE(h, b->h() - Fl::box_dh(b->box())) << "room " << room << ": " << b->label();
    }
  };
  check(WindowMgr->VisitURLBtn, 0);
  check(WindowMgr->InstructionBtn, 0);
  int buttons = 0;
  for (t_room *room : t_room::Walk()) {
    PutPlayerIn(room->id);
    WindowMgr->mainWindow->make_current();
    for (Fl_Button *b : ChoiceButtons()) {
      check(b, room->id);
      // One type size for the whole column at every factor.
      EXPECT_EQ(b->labelsize(), ChoiceButtons().front()->labelsize()) << "room " << room->id;
      ++buttons;
    }
  }
  EXPECT_GT(buttons, 40);
}

// The desktop sets the factor; Ctrl with +, - or 0 changes nothing.
TEST_P(ScaleTest, ZoomKeysDoNothing) {
  Fl_Window *win = WindowMgr->mainWindow;
  const float before = toolkit::Scale(win);
  Display *d = fl_display;
  const KeyCode ctrl = XKeysymToKeycode(d, XK_Control_L);
  for (KeySym key : {XK_plus, XK_equal, XK_minus, XK_0, XK_KP_Add}) {
    Window child;
    int rx = 0, ry = 0;
    XTranslateCoordinates(d, fl_xid(win), DefaultRootWindow(d), 200, 200, &rx, &ry, &child);
    XTestFakeMotionEvent(d, -1, rx, ry, CurrentTime);
    XTestFakeKeyEvent(d, ctrl, True, CurrentTime);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, key), True, CurrentTime);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, key), False, CurrentTime);
    XTestFakeKeyEvent(d, ctrl, False, CurrentTime);
    Pump(0.2);
    EXPECT_FLOAT_EQ(toolkit::Scale(win), before) << "key " << XKeysymToString(key);
  }
  EXPECT_EQ(App->currentRm, 1);
}

// A long game takes no more memory than its first few moves: at 2x a room's picture is 1.2 MiB
// of pixels and 1.6 MiB more in the toolkit's drawing copy, and moves that left those as holes
// in the heap grew the game by megabytes. Played in rounds through three rooms and their
// pictures, each move drawn.
TEST_P(ScaleTest, ManyMovesTakeNoMoreMemoryThanTheFirstFew) {
  if (GetParam() < 2.0)
    GTEST_SKIP() << "the pictures at this factor are too small to tell from the heap's noise";
  if (qtest::kAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine: the peak grows by design";
  auto round = [] {
    for (const char *label : {"Continue the adventure...",
                              "Cut a small hole in the side of the box with the knife and look in",
                              "Restart the story and try again."}) {
      Fl_Button *b = ButtonLabelled(label);
      ASSERT_NE(b, nullptr) << label;
      Press(b);
      Pump(0.02);
      Fl::flush();
    }
  };
  for (int i = 0; i < 2; ++i)
    round();
  // The peak starts afresh from what the game holds now (Linux 4.0 and later).
  std::ofstream("/proc/self/clear_refs") << "5";
  const long start = StatusKiB("VmHWM");
  ASSERT_GT(start, 0);
  for (int i = 0; i < 10; ++i)
    round();
  EXPECT_EQ(App->currentRm, 1);
  EXPECT_LT(StatusKiB("VmHWM") - start, 512) << "KiB taken by ten more rounds";
}

INSTANTIATE_TEST_SUITE_P(Factors, ScaleTest, ::testing::Values(1.0, 1.25, 1.5, 1.75, 2.0),
                         [](const auto &info) {
                           std::string name = std::to_string(info.param).substr(0, 4);
                           std::replace(name.begin(), name.end(), '.', '_');
                           return "x" + name;
                         });

// Whatever factor the desktop or the environment asks for, the whole window fits the screen and
// stays big enough to read; nonsense leaves the factor at 1.
TEST(ScreenFitTest, TheWindowFitsTheScreenWhateverTheFactor) {
  struct TCase {
    const char *screen;
    const char *factor; // FLTK_SCALING_FACTOR, or null
    const char *xftDpi; // the Xft.dpi resource, or null
    int w, h;           // the window's size in device pixels
  } cases[] = {
      {"640x480", nullptr, nullptr, 640, 480},   {"1024x768", "2", nullptr, 1024, 768},
      {"2048x1536", "1e9", nullptr, 2048, 1536}, {"2048x1536", "0", nullptr, 800, 600},
      {"2048x1536", "-1", nullptr, 800, 600},    {"2048x1536", "abc", nullptr, 800, 600},
      {"2048x1536", "nan", nullptr, 800, 600},   {"2048x1536", "0.1", nullptr, 400, 300},
      {"2048x1536", nullptr, "192", 1600, 1200}, {"2048x1536", nullptr, "0", 800, 600},
      {"2048x1536", nullptr, "-96", 800, 600},   {"2048x1536", nullptr, "abc", 800, 600},
      {"2048x1536", nullptr, "1e9", 2048, 1536},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(std::string(c.screen) + " factor " + (c.factor ? c.factor : "-") + " Xft.dpi " +
                 (c.xftDpi ? c.xftDpi : "-"));
    TXvfb server(c.screen);
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
    Display *d = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(d, nullptr) << "cannot open " << server.Name();
    if (c.xftDpi) {
      const std::string resources = std::string("Xft.dpi:\t") + c.xftDpi + "\n";
      XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char *>(resources.data()),
                      static_cast<int>(resources.size()));
      XSync(d, False);
    }
    TScopedEnv env({{"DISPLAY", server.Name().c_str()},
                    {"WAYLAND_DISPLAY", nullptr},
                    {"FLTK_SCALING_FACTOR", c.factor}});
    TChild game({QORVANE_BINARY}, QORVANE_SOURCE_DIR, true);
    const Window w = WaitForGameWindow(d, game);
    if (!w) // a game that runs on without its window: what it said, not a wait for its end
      kill(game.Pid(), SIGKILL);
    ASSERT_NE(w, 0u) << game.ReadAll();
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(d, w, &a));
    EXPECT_EQ(a.width, c.w);
    EXPECT_EQ(a.height, c.h);
    Window child;
    int x = 0, y = 0;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    EXPECT_LE(x + a.width, WidthOfScreen(DefaultScreenOfDisplay(d))) << "off the screen's right";
    EXPECT_LE(y + a.height, HeightOfScreen(DefaultScreenOfDisplay(d))) << "off the screen's foot";
    RequestClose(d, w);
    const int status = game.WaitExit(10);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    XCloseDisplay(d);
  }
}

// The screen changes under the running game: the desktop's display settings set 640x480, then
// 1024x768 again. The window is fitted to the smaller screen with both fixed buttons in reach, and
// takes its full size again once there is room. (Xephyr, since Xvfb's RandR changes nothing.)
TEST(ScreenFitTest, TheWindowFitsAgainWhenTheScreenChanges) {
  using namespace layout;
  TXvfb host("1600x1200");
  ASSERT_FALSE(host.Name().empty()) << "Xvfb did not start";
  TXvfb server("1024x768", 24, host.Name());
  ASSERT_FALSE(server.Name().empty()) << "Xephyr did not start (apt-get install xserver-xephyr)";
  Display *d = XOpenDisplay(server.Name().c_str());
  ASSERT_NE(d, nullptr) << "cannot open " << server.Name();
  TScopedEnv env({{"DISPLAY", server.Name().c_str()},
                  {"WAYLAND_DISPLAY", nullptr},
                  {"FLTK_SCALING_FACTOR", nullptr}});
  TChild game({QORVANE_BINARY}, QORVANE_SOURCE_DIR, true);
  const Window w = WaitForGameWindow(d, game);
  if (!w)
    kill(game.Pid(), SIGKILL);
  ASSERT_NE(w, 0u) << game.ReadAll();
  struct TPlace {
    int x, y, w, h;
  };
  auto place = [d, w] {
    XWindowAttributes a{};
    XGetWindowAttributes(d, w, &a);
    Window child;
    int x = 0, y = 0;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    return TPlace{x, y, a.width, a.height};
  };
  const struct {
    const char *screen;
    int w, h; // the window's size in pixels once it has followed
  } steps[] = {{"640x480", 640, 480}, {"1024x768", kWindowW, kWindowH}};
  for (const auto &step : steps) {
    SCOPED_TRACE(std::string("screen set to ") + step.screen);
    TChild xrandr({"/usr/bin/xrandr", "-s", step.screen}, "/", true);
    ASSERT_EQ(xrandr.WaitExit(10), 0) << xrandr.ReadAll();
    TPlace now{};
    for (int i = 0; i < 100; ++i) {
      now = place();
      if (now.w == step.w && now.h == step.h)
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(now.w, step.w);
    EXPECT_EQ(now.h, step.h);
    // Both fixed buttons lie on the screen.
    const double scale = static_cast<double>(now.w) / kWindowW;
    const Screen *screen = DefaultScreenOfDisplay(d);
    EXPECT_LE(now.x + std::lround((kInstructionsX + kFixedW) * scale), WidthOfScreen(screen))
        << "Instructions is out of reach at x " << now.x;
    EXPECT_LE(now.y + std::lround((kFixedY + kBtnH) * scale), HeightOfScreen(screen))
        << "the fixed buttons are out of reach at y " << now.y;
  }
  RequestClose(d, w);
  const int status = game.WaitExit(10);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  XCloseDisplay(d);
}

} // namespace
