// The game as a native Wayland client, under a headless sway and a headless mutter at output scale
// 1 and 2: its window as the compositor sees it, the first room drawn at the screen's density, a
// click, a close (under mutter, with the title bar libdecor draws).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "tests/probe/process.h"
#include "tests/wayland_support.h"
#include "window/image_loader.h"
#include "window/layout.h"
#include "window/window_mgr.h"

namespace {

using namespace layout;
using qtest::TChild;
using qtest::TImage;
using qtest::TJson;
using qtest::TMutter;
using qtest::TRect;
using qtest::TSway;

// Worst channel difference allowed between the panel and the plate fitted by the test. The
// compositor copies the game's pixels unchanged: 0 is measured at both scales.
constexpr int kTolerance = 2;

// The window's content in logical pixels of the output: sway's rect holds the border too.
TRect ContentRect(const TJson &w) {
  const TJson &outer = w["rect"], &inner = w["window_rect"];
  return {outer["x"].Int() + inner["x"].Int(), outer["y"].Int() + inner["y"].Int(),
          inner["width"].Int(), inner["height"].Int()};
}

bool operator==(const TRect &a, const TRect &b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// The game's window once sway has it (two looks in a row agree on its content), or a null value.
// Sway may still move it when the title bar comes: where it is gets read again at each use.
TJson WaitForWindow(const TSway &sway, TChild &game) {
  TRect last;
  for (int i = 0; i < 100 && game.Running(); ++i) {
    TJson w = sway.Window("qorvane");
    const TRect now = ContentRect(w);
    if (now.w > 0 && now == last)
      return w;
    last = now;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return TJson();
}

picture::TRgb Plate(const std::string &name, int w, int h) {
  picture::TRgb rgb;
  if (!picture::DecodeJpegFile(std::string(QORVANE_SOURCE_DIR) + "/data/media/img/" + name, rgb, w,
                               h))
    return {};
  return picture::CoverFit(rgb, w, h);
}

// Worst channel difference, 256 when the sizes differ or nothing was grabbed.
int Difference(const TImage &got, const picture::TRgb &want) {
  if (got.px.empty() || got.w != want.w || got.h != want.h)
    return 256;
  int worst = 0;
  for (size_t i = 0; i < got.px.size(); ++i)
    worst = std::max(worst, std::abs(got.px[i] - static_cast<int>(want.px[i])));
  return worst;
}

// The window's content in device pixels, as the compositor shows it now; empty on failure.
using TGrab = std::function<TImage()>;

// Grabs the window until the panel shows the plate, for five seconds at most; the last difference,
// and the last grab in screen.
int WaitForPlate(const TGrab &grab, const TRect &panel, const picture::TRgb &plate,
                 TImage &screen) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int worst = 256;
  for (;;) {
    screen = grab();
    worst = Difference(screen.Crop(panel), plate);
    if (worst <= kTolerance || std::chrono::steady_clock::now() > until)
      return worst;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

// The panel comes to show the plate decoded and fitted at its size in device pixels. Above scale
// 1 the same plate fitted at 1x and enlarged must look clearly different, or the check could not
// tell a sharp panel from a blurred one.
void ExpectPanelShows(const TGrab &grab, int scale, const std::string &plate, TImage &screen) {
  const int devW = kPanelW * scale, devH = kPanelH * scale;
  const TRect panel{kPanelX * scale, kPanelY * scale, devW, devH};
  const picture::TRgb sharp = Plate(plate, devW, devH);
  ASSERT_EQ(sharp.w, devW) << "cannot read " << plate;
  const int worst = WaitForPlate(grab, panel, sharp, screen);
  if (scale == 1) {
    EXPECT_LE(worst, kTolerance) << "the panel does not show " << plate;
    return;
  }
  const int enlarged =
      Difference(screen.Crop(panel), picture::CoverFit(Plate(plate, kPanelW, kPanelH), devW, devH));
  EXPECT_LE(worst, kTolerance) << "the panel does not show " << plate << " fitted at " << devW
                               << "x" << devH << "; against it fitted at " << kPanelW << "x"
                               << kPanelH << " and enlarged the worst difference is " << enlarged;
  if (worst <= kTolerance) {
    EXPECT_GT(enlarged, 40) << "a plate fitted at 1x and enlarged passes for a sharp one";
  }
}

// Shares of the story pane's pixels that are dark (text) and light (its background), and its
// detail within aligned 2x2 blocks: the mean distance of a pixel from its block's mean. At scale
// 2 the first room's text has about 12; drawn at 1x and doubled by the compositor, none; doubled
// smoothly, about 6.
struct TPaneLook {
  double dark = 0, light = 0, blockDetail = 0;
};

TPaneLook LookAtPane(const TImage &pane) {
  TPaneLook look;
  if (pane.px.empty())
    return look;
  long dark = 0, light = 0;
  for (int y = 0; y < pane.h; ++y)
    for (int x = 0; x < pane.w; ++x) {
      const unsigned char *p = pane.At(x, y);
      dark += std::max({p[0], p[1], p[2]}) < 100;
      light += std::min({p[0], p[1], p[2]}) > 200;
    }
  const double n = static_cast<double>(pane.w) * pane.h;
  look.dark = dark / n;
  look.light = light / n;
  double detail = 0;
  long counted = 0;
  for (int y = 0; y + 1 < pane.h; y += 2)
    for (int x = 0; x + 1 < pane.w; x += 2) {
      int v[4];
      for (int k = 0; k < 4; ++k)
        v[k] = pane.At(x + k % 2, y + k / 2)[1];
      const double mean = (v[0] + v[1] + v[2] + v[3]) / 4.0;
      for (int k = 0; k < 4; ++k)
        detail += std::abs(v[k] - mean);
      counted += 4;
    }
  look.blockDetail = counted ? detail / counted : 0;
  return look;
}

// The story pane shows dark text on a light ground, drawn at the screen's density.
void ExpectStoryText(const TImage &screen, int scale) {
  const TPaneLook pane =
      LookAtPane(screen.Crop({kStoryX * scale, kStoryY * scale, kStoryW * scale, kStoryH * scale}));
  EXPECT_GT(pane.dark, 0.03) << "the story pane shows no text";
  EXPECT_GT(pane.light, 0.5) << "the story pane's background is not light";
  if (scale > 1) {
    EXPECT_GT(pane.blockDetail, 9.0) << "the text is not drawn at the screen's density";
  }
}

class WaylandTest : public ::testing::TestWithParam<int> {};

TEST_P(WaylandTest, TheGameIsANativeClientThatDrawsClicksAndCloses) {
  const int scale = GetParam();
  TSway sway(scale);
  ASSERT_EQ(sway.Failure(), "");
  qtest::TVirtualPointer pointer; // before the game, which then starts with a pointer on its seat
  ASSERT_TRUE(pointer.Ready()) << "sway refused a virtual pointer";

  TChild game({QORVANE_BINARY}, QORVANE_SOURCE_DIR);
  ASSERT_TRUE(game.Started());
  const TJson w = WaitForWindow(sway, game);
  ASSERT_EQ(w.kind, TJson::TKind::kObject) << "no window with app_id qorvane appeared";
  EXPECT_EQ(w["name"].text, kAppTitle);
  EXPECT_EQ(w["shell"].text, "xdg_shell") << "a native client, not one through XWayland";
  EXPECT_EQ(ContentRect(w).w, kWindowW);
  EXPECT_EQ(ContentRect(w).h, kWindowH);

  // The first room: its plate and the story's text.
  const TGrab grab = [&] { return sway.Grab(ContentRect(sway.Window("qorvane"))); };
  TImage screen;
  ExpectPanelShows(grab, scale, "brownBox.jpg", screen);
  ASSERT_EQ(screen.w, kWindowW * scale) << "grim grabs device pixels";
  ASSERT_EQ(screen.h, kWindowH * scale);
  ExpectStoryText(screen, scale);

  // The only choice, "Continue the adventure...", leads to room 17 and its plate.
  const TRect at = ContentRect(sway.Window("qorvane"));
  pointer.MoveTo(at.x + kChoiceX + kChoiceW / 2, at.y + kChoiceTop + kBtnH / 2);
  pointer.Click();
  ExpectPanelShows(grab, scale, "paperNote.jpg", screen);

  // A fixed size: asked for another, the window keeps its own. Sway does not hold a window to
  // its limits; it gives the request its frame once the game has answered it.
  ASSERT_TRUE(sway.Msg({"[app_id=qorvane]", "resize", "set", "1000", "px", "700", "px"}).Ok());
  TJson resized;
  for (int i = 0; i < 50 && ContentRect(resized).w <= kWindowW; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    resized = sway.Window("qorvane");
  }
  ASSERT_GT(ContentRect(resized).w, kWindowW) << "sway did not take the resize request";
  EXPECT_EQ(resized["geometry"]["width"].Int(), kWindowW);
  EXPECT_EQ(resized["geometry"]["height"].Int(), kWindowH);

  ASSERT_TRUE(sway.Msg({"[app_id=qorvane]", "kill"}).Ok());
  const int status = game.WaitExit(10.0);
  ASSERT_NE(status, -1) << "a close request must end the game";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(game.ReadAll(), "") << "nothing is printed when every picture loads";
}

// The output switched to 200 % while the game runs. With room for the window the panel comes to
// show its picture decoded at the new density, not the 1x one enlarged; on a laptop's 1920x1080
// at 200 % (960x540 logical) the window is fitted to it again, every button in reach, and a
// click on the choice where it now is plays the move.
TEST(WaylandScreenTest, TheWindowFollowsTheOutputsScale) {
  TSway sway(1);
  ASSERT_EQ(sway.Failure(), "");
  qtest::TVirtualPointer pointer;
  ASSERT_TRUE(pointer.Ready()) << "sway refused a virtual pointer";
  TChild game({QORVANE_BINARY}, QORVANE_SOURCE_DIR);
  ASSERT_TRUE(game.Started());
  ASSERT_EQ(WaitForWindow(sway, game).kind, TJson::TKind::kObject) << "no window appeared";
  TImage screen;
  const TGrab grab = [&] { return sway.Grab(ContentRect(sway.Window("qorvane"))); };
  ExpectPanelShows(grab, 1, "brownBox.jpg", screen);

  ASSERT_TRUE(sway.Msg({"output", "HEADLESS-1", "mode", "2560x1600", "scale", "2"}).Ok());
  ExpectPanelShows(grab, 2, "brownBox.jpg", screen);
  EXPECT_EQ(ContentRect(sway.Window("qorvane")).w, kWindowW) << "room enough: no smaller";

  ASSERT_TRUE(sway.Msg({"output", "HEADLESS-1", "mode", "1920x1080", "scale", "2"}).Ok());
  constexpr int kOutW = 960, kOutH = 540;
  constexpr double kFit = 0.9; // 540 / 600
  TRect at;
  for (int i = 0; i < 50 && at.w != static_cast<int>(kWindowW * kFit); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    at = ContentRect(sway.Window("qorvane"));
  }
  EXPECT_EQ(at.w, static_cast<int>(kWindowW * kFit));
  EXPECT_EQ(at.h, static_cast<int>(kWindowH * kFit));
  // Where a window goes is the compositor's to say: sway leaves it where it was on the bigger
  // output, and the player moves it. Set in the middle, all of it is on the output.
  ASSERT_TRUE(sway.Msg({"[app_id=qorvane]", "move", "position", "center"}).Ok());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  at = ContentRect(sway.Window("qorvane"));
  // The compositor's title bar comes on top of the fitted content: the buttons are what count.
  auto scaled = [](int units) { return static_cast<int>(std::lround(units * kFit)); };
  EXPECT_GE(at.x, 0);
  EXPECT_GE(at.y, 0);
  EXPECT_LE(at.x + scaled(kInstructionsX + kFixedW), kOutW) << "Instructions is out of reach";
  EXPECT_LE(at.y + scaled(kFixedY + kBtnH), kOutH) << "the fixed buttons are out of reach";
  pointer.MoveTo(at.x + scaled(kChoiceX + kChoiceW / 2), at.y + scaled(kChoiceTop + kBtnH / 2),
                 kOutW, kOutH);
  pointer.Click();
  // The panel at 1.8 device pixels to the unit shows room 17's plate fitted at that size.
  const int devW = static_cast<int>(std::lround(kPanelW * kFit * 2));
  const int devH = static_cast<int>(std::lround(kPanelH * kFit * 2));
  const TRect panel{static_cast<int>(std::lround(kPanelX * kFit * 2)),
                    static_cast<int>(std::lround(kPanelY * kFit * 2)), devW, devH};
  const picture::TRgb note = Plate("paperNote.jpg", devW, devH);
  double mean = 256;
  for (int i = 0; i < 50 && mean > 2.0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const TImage got = sway.Grab(ContentRect(sway.Window("qorvane"))).Crop(panel);
    if (got.w == devW && got.h == devH) {
      double sum = 0;
      for (size_t k = 0; k < got.px.size(); ++k)
        sum += std::abs(got.px[k] - static_cast<int>(note.px[k]));
      mean = sum / static_cast<double>(got.px.size());
    }
  }
  EXPECT_LT(mean, 2.0) << "the click on the choice did not lead to room 17's plate";

  ASSERT_TRUE(sway.Msg({"[app_id=qorvane]", "kill"}).Ok());
  const int status = game.WaitExit(10.0);
  EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

INSTANTIATE_TEST_SUITE_P(Scales, WaylandTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int> &p) {
                           return "Scale" + std::to_string(p.param);
                         });

// ---- Under GNOME's compositor

// FLTK's grey, the colour of the game's window along its edges. Mutter without a shell draws a
// blue desktop, and the title bar and the shadow libdecor draws are dark.
bool IsFrameGrey(const unsigned char *p) {
  return p[0] == 192 && p[1] == 192 && p[2] == 192;
}

// The game's content on the monitor, in device pixels, found by its grey edges: the first and last
// grey pixels of the screen's middle row are its left and right columns, and the last grey pixel
// of the right one its bottom row. Its height is the game's; its width as found, so that
// a window of another width shows as one.
TRect FindContent(const TImage &screen, int scale) {
  TRect r;
  if (screen.px.empty())
    return r;
  const int mid = screen.h / 2;
  int left = -1, right = -1, bottom = -1;
  for (int x = 0; x < screen.w; ++x)
    if (IsFrameGrey(screen.At(x, mid))) {
      if (left < 0)
        left = x;
      right = x;
    }
  if (left < 0)
    return r;
  for (int y = screen.h - 1; y >= 0 && bottom < 0; --y)
    if (IsFrameGrey(screen.At(right, y)))
      bottom = y;
  r = {left, bottom + 1 - kWindowH * scale, right + 1 - left, kWindowH * scale};
  return r.y >= 0 ? r : TRect();
}

// The game's content once two grabs in a row agree on where it is, or an empty one.
TRect WaitForContent(const TMutter &mutter, int scale, TChild &game) {
  TRect last;
  for (int i = 0; i < 50 && game.Running(); ++i) {
    const TRect now = FindContent(mutter.Grab(), scale);
    if (now.w > 0 && now == last)
      return now;
    last = now;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return TRect();
}

std::string ReadText(const std::string &path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What the game wrote to stderr: the lines libwayland's protocol log (WAYLAND_DEBUG) writes,
// each starting with its time stamp in brackets, and the others.
struct TStderr {
  std::vector<std::string> protocol, other;
};
TStderr SplitStderr(const std::string &text) {
  TStderr out;
  std::stringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    (line.rfind("[", 0) == 0 ? out.protocol : out.other).push_back(line);
  return out;
}

bool Requested(const TStderr &log, const std::string &request) {
  return std::any_of(log.protocol.begin(), log.protocol.end(), [&](const std::string &line) {
    return line.find(" -> xdg_toplevel#") != std::string::npos &&
           line.find(request) != std::string::npos;
  });
}

class MutterTest : public ::testing::TestWithParam<int> {};

TEST_P(MutterTest, TheGameIsANativeClientThatDrawsClicksAndClosesFromLibdecorsTitleBar) {
  const int scale = GetParam();
  TMutter mutter(scale);
  ASSERT_EQ(mutter.Failure(), "");

  // The game's requests to the compositor logged by libwayland, on stderr with anything else the
  // game or its libraries write there.
  qtest::TTempDir dir;
  const std::string log = dir.Path() + "/game.log";
  std::unique_ptr<TChild> game;
  {
    const qtest::TScopedEnv debug({{"WAYLAND_DEBUG", "client"}});
    game = std::make_unique<TChild>(
        std::vector<std::string>{QORVANE_BINARY}, QORVANE_SOURCE_DIR,
        [&](posix_spawn_file_actions_t *fa) {
          posix_spawn_file_actions_addopen(fa, STDERR_FILENO, log.c_str(),
                                           O_WRONLY | O_CREAT | O_TRUNC, 0600);
          posix_spawn_file_actions_adddup2(fa, STDERR_FILENO, STDOUT_FILENO);
        });
  }
  ASSERT_TRUE(game->Started());
  const TRect content = WaitForContent(mutter, scale, *game);
  ASSERT_GT(content.w, 0) << "no window of the game's grey appeared";
  EXPECT_EQ(content.w, kWindowW * scale);

  // The first room: its plate and the story's text.
  const TGrab grab = [&] { return mutter.Grab().Crop(content); };
  TImage screen;
  ExpectPanelShows(grab, scale, "brownBox.jpg", screen);
  ASSERT_EQ(screen.h, kWindowH * scale);
  ExpectStoryText(screen, scale);

  // The only choice, "Continue the adventure...", leads to room 17 and its plate.
  mutter.MoveTo(content.x + (kChoiceX + kChoiceW / 2) * scale,
                content.y + (kChoiceTop + kBtnH / 2) * scale);
  mutter.Click();
  ExpectPanelShows(grab, scale, "paperNote.jpg", screen);

  // libdecor's close button: the title bar's last, 24 pixels square, right above the content.
  mutter.MoveTo(content.x + content.w - 12 * scale, content.y - 12 * scale);
  mutter.Click();
  const int status = game->WaitExit(10.0);
  ASSERT_NE(status, -1) << "the title bar's close button must end the game";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

  const TStderr err = SplitStderr(ReadText(log));
  EXPECT_TRUE(Requested(err, ".set_app_id(\"qorvane\")"))
      << "the game is no native Wayland client with its app id";
  EXPECT_TRUE(Requested(err, ".set_title(\"" + std::string(kAppTitle) + "\")"))
      << "the game's window has not its title";
  std::string other;
  for (const std::string &line : err.other)
    other += line + "\n";
  EXPECT_EQ(other, "") << "nothing but the protocol log is printed (libdecor finds its plugin)";
}

INSTANTIATE_TEST_SUITE_P(Scales, MutterTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int> &p) {
                           return "Scale" + std::to_string(p.param);
                         });

} // namespace
