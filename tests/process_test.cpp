// The built program as a player's desktop sees it: the desktop it opens on, keys, a close; its
// output to pipes, files and closed descriptors; its peak memory with a big photo.
#include <gtest/gtest.h>

#include <FL/Enumerations.H>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/probe/process.h"
#include "tests/probe/x_pixels.h"
#include "tests/support.h"
#include "window/layout.h"

namespace {

class ProcessTest : public ::testing::Test {
protected:
  void SetUp() override {
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "these tests need an X display (run them under xvfb-run)";
  }
  void TearDown() override {
    if (display_)
      XCloseDisplay(display_);
  }
  Display *display_ = nullptr;
};

TEST_F(ProcessTest, KeysDoNotEndItAndACloseRequestExitsWithZero) {
  qtest::TChild game({QORVANE_BINARY}, QORVANE_SOURCE_DIR);
  Window w = qtest::WaitForGameWindow(display_, game);
  ASSERT_NE(w, 0u) << "the game window did not appear";
  for (KeySym k : {XK_Escape, XK_space, XK_Return, XK_q, XK_Escape}) {
    qtest::PointAndKey(display_, w, 600, 320, k);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(game.Running()) << "key " << k << " ended the game";
  }
  qtest::RequestClose(display_, w);
  int status = game.WaitExit(5.0);
  ASSERT_NE(status, -1) << "a close request must end the game";
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(game.ReadAll(), "") << "nothing is printed when every picture loads";
}

TEST_F(ProcessTest, DiagnosticsReachAPipeBeforeTheExit) {
  qtest::TTempDir dir; // no data/ here: the first room's picture is missing
  qtest::TChild game({QORVANE_BINARY}, dir.Path());
  Window w = qtest::WaitForGameWindow(display_, game);
  ASSERT_NE(w, 0u);
  qtest::RequestClose(display_, w);
  int status = game.WaitExit(5.0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(game.ReadAll(), "Unable to load image.\nFile doesn't exist \n");
}

} // namespace

namespace {

using qtest::ReadFile;

const char kBothLines[] = "Unable to load image.\nFile doesn't exist \n";

TEST_F(ProcessTest, AReaderThatHasGoneDoesNotEndTheGame) {
  qtest::TTempDir dir; // no pictures here: the game prints its two lines at once
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]); // like `qorvane | head -c0`
  qtest::TChild game({QORVANE_BINARY}, dir.Path(), [&](posix_spawn_file_actions_t *fa) {
    posix_spawn_file_actions_adddup2(fa, fds[1], STDOUT_FILENO);
  });
  close(fds[1]);
  Window w = qtest::WaitForGameWindow(display_, game);
  ASSERT_NE(w, 0u) << "the game ended: status " << game.WaitExit(0);
  qtest::RequestClose(display_, w);
  int status = game.WaitExit(5.0);
  ASSERT_NE(status, -1);
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// `qorvane | sleep 100000`: a reader that never reads. The game goes on, and every line it
// writes reaches the pipe whole or not at all.
TEST_F(ProcessTest, AFullPipeNeitherStopsTheGameNorGetsPartOfALine) {
  qtest::TTempDir dir; // no pictures here: every room prints its two lines
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // Filled to 10 bytes short of full before the game starts, with the descriptor blocking again
  // when the game gets it.
  ASSERT_EQ(fcntl(fds[1], F_SETFL, O_NONBLOCK), 0);
  const int capacity = fcntl(fds[1], F_GETPIPE_SZ);
  ASSERT_GT(capacity, 10);
  const std::string filler(static_cast<std::size_t>(capacity) - 10, '#');
  ASSERT_EQ(write(fds[1], filler.data(), filler.size()), static_cast<ssize_t>(filler.size()));
  ASSERT_EQ(fcntl(fds[1], F_SETFL, 0), 0);
  qtest::TChild game({QORVANE_BINARY}, dir.Path(), [&](posix_spawn_file_actions_t *fa) {
    posix_spawn_file_actions_adddup2(fa, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(fa, fds[0]);
  });
  // The test keeps its own write end, as the shell's other writers to a pipeline do: it shares
  // the game's open file, and the game must not make it non-blocking for them.
  Window w = qtest::WaitForGameWindow(display_, game);
  ASSERT_NE(w, 0u) << "the game stopped before its window showed";
  auto readAll = [&] {
    std::string s;
    char buf[4096];
    ssize_t n;
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
      s.append(buf, static_cast<std::size_t>(n));
    return s;
  };
  // Round the first room, the next one and a quick loss (the first choice, the second, the
  // first: rooms 1, 17, 4 and 1 again), a new picture and so two lines with every press.
  const int x = layout::kChoiceX + layout::kChoiceW / 2;
  int nudge = 0; // clicks on one spot in quick succession would make a double click
  auto press = [&](int slot) {
    nudge = 8 - nudge;
    qtest::PointAndClick(display_, w, x + nudge,
                         layout::kChoiceTop + slot * layout::kBtnStep + layout::kBtnH / 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  };
  for (int round = 0; round < 8; ++round)
    for (int slot : {0, 1, 0})
      press(slot);
  EXPECT_TRUE(game.Running());
  EXPECT_EQ(readAll(), filler) << "a line, or part of one, was written to a full pipe";
  EXPECT_EQ(fcntl(fds[1], F_GETFL) & O_NONBLOCK, 0) << "the game made the shared pipe non-blocking";

  // A reader that keeps up gets every line as it is printed.
  std::string lines;
  for (int slot : {0, 1, 0}) {
    press(slot);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    lines += readAll();
  }
  for (std::size_t at = 0; at < lines.size(); at += sizeof kBothLines - 1)
    EXPECT_EQ(lines.substr(at, sizeof kBothLines - 1), kBothLines);
  EXPECT_EQ(lines.size(), 3 * (sizeof kBothLines - 1))
      << "lines went missing though the pipe had room again";

  qtest::RequestClose(display_, w);
  const int status = game.WaitExit(5.0);
  ASSERT_NE(status, -1) << "the close request went unheard";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(fds[0]);
  close(fds[1]);
}

TEST_F(ProcessTest, DiagnosticsAreNotLostWhenASignalEndsTheGame) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    qtest::TTempDir dir;
    const std::string out = dir.Path() + "/out";
    qtest::TChild game({QORVANE_BINARY}, dir.Path(), [&](posix_spawn_file_actions_t *fa) {
      posix_spawn_file_actions_addopen(fa, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT, 0644);
    });
    ASSERT_NE(qtest::WaitForGameWindow(display_, game), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(game.Pid(), sig);
    ASSERT_NE(game.WaitExit(5.0), -1);
    EXPECT_EQ(ReadFile(out), kBothLines);
  }
}

TEST_F(ProcessTest, ClosedStandardDescriptorsKeepDiagnosticsOutOfTheXConnection) {
  struct {
    const char *what;
    std::vector<int> closed;
  } cases[] = {
      {"stdout closed", {STDOUT_FILENO}},
      {"stderr closed", {STDERR_FILENO}},
      {"stdin and stdout closed", {STDIN_FILENO, STDOUT_FILENO}},
      {"all three closed", {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    qtest::TTempDir dir;
    const std::string err = dir.Path() + "/err";
    qtest::TChild game({QORVANE_BINARY}, dir.Path(), [&](posix_spawn_file_actions_t *fa) {
      // X errors would be reported on standard error, where it is open.
      posix_spawn_file_actions_addopen(fa, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT, 0644);
      for (int fd : c.closed)
        posix_spawn_file_actions_addclose(fa, fd);
    });
    Window w = qtest::WaitForGameWindow(display_, game);
    ASSERT_NE(w, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Each descriptor that was closed now holds /dev/null, not the X connection or a font.
    for (int fd : c.closed) {
      char target[256] = {};
      const std::string link = "/proc/" + std::to_string(game.Pid()) + "/fd/" + std::to_string(fd);
      const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
      EXPECT_EQ(std::string(target, n > 0 ? static_cast<size_t>(n) : 0), "/dev/null")
          << "descriptor " << fd;
    }
    qtest::RequestClose(display_, w);
    const int status = game.WaitExit(5.0);
    ASSERT_NE(status, -1) << "the close request was lost";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(ReadFile(err), "");
  }
}

// The first room's picture replaced by a 24-megapixel photo: it shows, and the whole process
// stays under 200 MiB at its peak.
TEST_F(ProcessTest, TwentyFourMegapixelPhotosShowWithinTheMemoryLimit) {
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    qtest::TTempDir dir;
    std::filesystem::create_directories(dir.Path() + "/data/media/img");
    qtest::WritePhoto(dir.Path() + "/data/media/img/brownBox.jpg", 6000, 4000,
                      {90, progressive ? 1 : 0});
    const std::string out = dir.Path() + "/out";
    qtest::TChild game({QORVANE_BINARY}, dir.Path(), [&](posix_spawn_file_actions_t *fa) {
      posix_spawn_file_actions_addopen(fa, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT, 0644);
    });
    Window w = qtest::WaitForGameWindow(display_, game);
    ASSERT_NE(w, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long peak = qtest::StatusKiB("VmHWM", game.Pid());
    RecordProperty(progressive ? "peak_kb_progressive" : "peak_kb_baseline", peak);
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 200 * 1024);
    qtest::RequestClose(display_, w);
    ASSERT_NE(game.WaitExit(5.0), -1);
    EXPECT_EQ(ReadFile(out), "") << "the photo was refused";
  }
}

// A font configuration of the test's own, written into its temporary folder: the system's
// configuration with a cache folder of its own in front, so that a game started under limits
// writes no cache file outside the folder (fontconfig writes to the first cache folder it can).
class TPrivateFontCache {
public:
  TPrivateFontCache()
      : conf_(dir_.Path() + "/fonts.conf"),
        env_({{"FONTCONFIG_FILE", conf_.c_str()}, {"XDG_CACHE_HOME", dir_.Path().c_str()}}) {
    std::ofstream(conf_) << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <cachedir>" << dir_.Path()
                         << "/fontconfig</cachedir>\n"
                         << "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                         << "</fontconfig>\n";
  }
  TPrivateFontCache(const TPrivateFontCache &) = delete;
  TPrivateFontCache &operator=(const TPrivateFontCache &) = delete;

private:
  qtest::TTempDir dir_;
  std::string conf_;
  qtest::TScopedEnv env_;
};

// Under an address-space limit (ulimit -v) from far too small to enough, the game either runs,
// or ends with one line and status 1 when it has too little to start; never a crash or an abort.
TEST_F(ProcessTest, MemoryTooShortToStartEndsWithOneLine) {
  if (qtest::kAddressSanitizer)
    GTEST_SKIP() << "an address-space limit means nothing under AddressSanitizer";
  long peakKb = 0;
  {
    qtest::TChild game({QORVANE_BINARY}, QORVANE_SOURCE_DIR);
    Window w = qtest::WaitForGameWindow(display_, game);
    ASSERT_NE(w, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    peakKb = qtest::StatusKiB("VmPeak", game.Pid());
    qtest::RequestClose(display_, w);
    ASSERT_NE(game.WaitExit(5.0), -1);
  }
  ASSERT_GT(peakKb, 0);
  int ran = 0, outOfMemory = 0;
  const TPrivateFontCache cache;
  // Real limits only: below 1 MiB nothing could map, and prlimit takes a limit of 0 or less as
  // none at all (with FLTK 1.3 the game's whole peak is under 24 MiB). The last limit, the peak
  // with 16 MiB to spare, must be enough to start.
  const long lowest = std::max(peakKb - 24 * 1024, 1024L);
  const long enough = peakKb + 16 * 1024;
  std::vector<long> limits;
  for (long kb = lowest; kb <= peakKb + 4 * 1024; kb += 2 * 1024)
    limits.push_back(kb);
  limits.push_back(enough);
  for (const long kb : limits) {
    SCOPED_TRACE("ulimit -v " + std::to_string(kb));
    qtest::TChild game(
        {"/usr/bin/prlimit", "--as=" + std::to_string(kb * 1024), "--", QORVANE_BINARY},
        QORVANE_SOURCE_DIR, true);
    const Window w = qtest::WaitForGameWindow(display_, game);
    if (w) {
      qtest::RequestClose(display_, w);
      ++ran;
    }
    const int status = game.WaitExit(5.0);
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    const std::string out = game.ReadAll();
    if (kb == enough) {
      EXPECT_NE(w, 0u) << "the peak with 16 MiB to spare was not enough to start: " << out;
    }
    if (WEXITSTATUS(status) == 127) // the system's loader could not map the libraries
      continue;
    if (w) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 1);
      EXPECT_EQ(out, "qorvane: out of memory\n");
      ++outOfMemory;
    }
  }
  EXPECT_GT(outOfMemory, 0) << "no limit was too short to start";
  EXPECT_GT(ran, 0) << "no limit was enough to start";
}

const char kNoFontsLine[] = "qorvane: no fonts to draw text with (fontconfig finds none): install "
                            "a font package such as fonts-dejavu-core\n";

// Too few descriptors and broken or empty font configurations: the game runs where it can, and
// otherwise ends with its own line first and status 1, never a crash or the toolkit's words.
TEST_F(ProcessTest, TooFewDescriptorsOrNoFontConfigurationEndCleanlyOrRun) {
  qtest::TTempDir fonts;
  const std::string missing = fonts.Path() + "/no-such-file.conf"; // a path that cannot exist
  // A configuration folder without a file in it (what FONTCONFIG_FILE=/nonexistent reads where
  // /nonexistent is a folder), and a configuration whose only font folder is empty.
  const std::string confFolder = fonts.Path() + "/conf.d";
  const std::string empty = fonts.Path() + "/empty.conf";
  ASSERT_EQ(mkdir(confFolder.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((fonts.Path() + "/no-fonts").c_str(), 0755), 0);
  std::ofstream(empty) << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" << fonts.Path()
                       << "/no-fonts</dir>\n  <cachedir>" << fonts.Path()
                       << "/cache</cachedir>\n</fontconfig>\n";
  const char kTooFew[] = "qorvane: too few file descriptors (ulimit -n 4): the game needs 16\n";
  struct {
    const char *what;
    std::vector<std::string> prefix; // what runs the game
    const char *fontconfig;          // FONTCONFIG_FILE, or null for a private cache
    const char *line;                // its one line on standard error, or null when it runs
  } cases[] = {
      {"ulimit -n 4", {"/usr/bin/prlimit", "--nofile=4", "--"}, nullptr, kTooFew},
      {"soft limit 4, hard 1024", {"/usr/bin/prlimit", "--nofile=4:1024", "--"}, nullptr, nullptr},
      {"a configuration file that is not there", {}, missing.c_str(), nullptr},
      {"a configuration folder with nothing in it", {}, confFolder.c_str(), kNoFontsLine},
      {"a configuration that finds no fonts", {}, empty.c_str(), kNoFontsLine},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<TPrivateFontCache> cache;
    std::optional<qtest::TScopedEnv> env;
    if (c.fontconfig)
      env.emplace(qtest::TScopedEnv::TVars{{"FONTCONFIG_FILE", c.fontconfig}});
    else
      cache.emplace();
    std::vector<std::string> args = c.prefix;
    args.push_back(QORVANE_BINARY);
    qtest::TTempDir err;
    const std::string errPath = err.Path() + "/stderr";
    qtest::TChild game(args, QORVANE_SOURCE_DIR, [&](posix_spawn_file_actions_t *fa) {
      posix_spawn_file_actions_addopen(fa, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT,
                                       0644);
      // The test's own descriptors (its X connection among them) must not count against the
      // game's limit.
      posix_spawn_file_actions_addclosefrom_np(fa, 3);
    });
    const bool runs = c.line == nullptr;
    const Window w = qtest::WaitForGameWindow(display_, game);
    EXPECT_EQ(w != 0, runs);
    if (w)
      qtest::RequestClose(display_, w);
    const int status = game.WaitExit(5.0);
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), runs ? 0 : 1);
    if (!runs) {
      // Fontconfig may say what it could not read first; the game's own line ends it.
      const std::string said = ReadFile(errPath);
      const std::string line = c.line;
      EXPECT_TRUE(said.size() >= line.size() &&
                  said.compare(said.size() - line.size(), line.size(), line) == 0)
          << said;
      EXPECT_EQ(said.find("Unable to find fonts"), std::string::npos) << said;
    }
  }
}

// The button labels on screens of every depth: on an 8-bit colour-mapped screen (and on 15- and
// 16-bit ones) each label is text on the button's grey, not a solid bar over its glyphs. With
// FLTK 1.3's Xft the text on the colour map is plain, two colours in all: antialiased, its shades
// would take cells of the map (Xvfb's own map has room for them, a real 8-bit screen's seldom).
// FLTK 1.4 draws it through cairo, which picks its own shades there.
TEST(ScreenDepthTest, ButtonLabelsAreTextOnTheButtonAtEveryDepth) {
  const struct {
    int depth;
    std::size_t maxColours; // in the label's band
  } cases[] = {{8, FL_API_VERSION < 10400 ? 2 : 256}, {15, 256}, {16, 256}, {24, 256}};
  for (const auto &c : cases) {
    const int depth = c.depth;
    SCOPED_TRACE("depth " + std::to_string(depth));
    qtest::TXvfb server("1024x768", depth);
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
    Display *d = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(d, nullptr);
    qtest::TScopedEnv env(qtest::TScopedEnv::TVars{{"DISPLAY", server.Name().c_str()},
                                                   {"WAYLAND_DISPLAY", nullptr},
                                                   {"FLTK_SCALING_FACTOR", "1"}});
    qtest::TChild game({QORVANE_BINARY}, QORVANE_SOURCE_DIR, true);
    const Window w = qtest::WaitForGameWindow(d, game);
    ASSERT_NE(w, 0u) << game.ReadAll();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    using namespace layout;
    XImage *img = XGetImage(d, w, kChoiceX, kChoiceTop, kChoiceW, kBtnH, AllPlanes, ZPixmap);
    ASSERT_NE(img, nullptr);
    // Raw pixel values, whatever the visual: the button's own grey, beside the label, against
    // the band the label is drawn in ("Continue the adventure...", about 150 pixels wide).
    const unsigned long grey = XGetPixel(img, 8, kBtnH / 2);
    int same = 0, all = 0;
    std::set<unsigned long> colours;
    for (int y = kBtnH / 2 - 5; y <= kBtnH / 2 + 5; ++y)
      for (int x = kChoiceW / 2 - 70; x < kChoiceW / 2 + 70; ++x, ++all) {
        same += XGetPixel(img, x, y) == grey;
        colours.insert(XGetPixel(img, x, y));
      }
    XDestroyImage(img);
    EXPECT_GT(same, all / 4) << "the label is a bar, not text on the button";
    EXPECT_LT(same, all * 98 / 100) << "the label is missing";
    EXPECT_LE(colours.size(), c.maxColours) << "the label is antialiased on a colour map";
    RecordProperty("colours_depth_" + std::to_string(depth), static_cast<int>(colours.size()));
    qtest::RequestClose(d, w);
    EXPECT_NE(game.WaitExit(10), -1);
    XCloseDisplay(d);
  }
}

// The first choice button's pixels with the game started under a locale (LANG, nothing else).
std::vector<unsigned char> ChoiceButtonPixels(const char *lang) {
  qtest::TXvfb server("1024x768");
  if (server.Name().empty())
    return {};
  Display *d = XOpenDisplay(server.Name().c_str());
  if (!d)
    return {};
  qtest::TScopedEnv env(qtest::TScopedEnv::TVars{{"DISPLAY", server.Name().c_str()},
                                                 {"WAYLAND_DISPLAY", nullptr},
                                                 {"FLTK_SCALING_FACTOR", "1"},
                                                 {"LANG", lang},
                                                 {"LC_ALL", nullptr},
                                                 {"LC_CTYPE", nullptr},
                                                 {"LANGUAGE", nullptr}});
  std::vector<unsigned char> px;
  {
    qtest::TChild game({QORVANE_BINARY}, QORVANE_SOURCE_DIR, true);
    const Window w = qtest::WaitForGameWindow(d, game);
    if (w) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      using namespace layout;
      px = qtest::ReadRgb(d, w, kChoiceX, kChoiceTop, kChoiceW, kBtnH);
      qtest::RequestClose(d, w);
    }
    game.WaitExit(10);
  }
  XCloseDisplay(d);
  return px;
}

// Under a Chinese or Japanese locale with a CJK fallback font installed, fontconfig answers the
// toolkit's default "sans" with that font, which has no Latin letters: the labels would be empty
// boxes. They are drawn in the face the story pane finds, as under C.UTF-8.
TEST(LocaleTest, ButtonLabelsAreTheSameLettersUnderACjkLocale) {
  ASSERT_EQ(access("/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", R_OK), 0)
      << "no CJK fallback font here: tools/install-deps.sh --tests installs fonts-droid-fallback";
  const std::vector<unsigned char> plain = ChoiceButtonPixels("C.UTF-8");
  ASSERT_FALSE(plain.empty()) << "the game did not show its window";
  for (const char *lang : {"ja_JP.UTF-8", "zh_CN.UTF-8"}) {
    SCOPED_TRACE(lang);
    const std::vector<unsigned char> cjk = ChoiceButtonPixels(lang);
    ASSERT_EQ(cjk.size(), plain.size());
    size_t differ = 0;
    for (size_t i = 0; i < cjk.size(); ++i)
      differ += cjk[i] != plain[i];
    EXPECT_EQ(differ, 0u) << "the label is not drawn as under C.UTF-8";
  }
}

// Which desktop the game finds: FLTK 1.4 tries a Wayland compositor first, then the X display.
// A socket that is not there stands for a compositor that is not running.
TEST_F(ProcessTest, WithNoCompositorAtWaylandDisplayTheGameOpensOnX) {
  qtest::TTempDir runtime;
  qtest::TScopedEnv env(
      {{"XDG_RUNTIME_DIR", runtime.Path().c_str()}, {"WAYLAND_DISPLAY", "wayland-qorvane-none"}});
  const std::string err = runtime.Path() + "/err";
  qtest::TChild game({QORVANE_BINARY}, QORVANE_SOURCE_DIR, [&](posix_spawn_file_actions_t *fa) {
    posix_spawn_file_actions_addopen(fa, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT, 0644);
  });
  Window w = qtest::WaitForGameWindow(display_, game);
  ASSERT_NE(w, 0u) << "no X window; the game said: " << ReadFile(err);
  qtest::RequestClose(display_, w);
  const int status = game.WaitExit(5.0);
  ASSERT_NE(status, -1);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(ReadFile(err), "");
}

// How a game that cannot open its window ended: its status (-1 if it did not end within ten
// seconds) and what it wrote on standard output and error, by way of files in dir.
struct TEnded {
  int status;
  std::string out, err;
};
TEnded StartWithoutADesktop(const std::string &dir) {
  const std::string out = dir + "/out", err = dir + "/err";
  qtest::TChild game({QORVANE_BINARY}, QORVANE_SOURCE_DIR, [&](posix_spawn_file_actions_t *fa) {
    posix_spawn_file_actions_addopen(fa, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(fa, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  });
  const int status = game.WaitExit(10.0);
  return {status, ReadFile(out), ReadFile(err)};
}

// A display test that dies however it dies (the game's _exit inside it, a crash, a kill) takes its
// own Xvfb with it: a server left behind would hold CTest's output pipe, and CTest would wait for
// its end until the test timed out, instead of reporting the failure. This test binary runs one of
// its own tests on a server of its own, and is killed once that server is up.
TEST(OwnXvfbTest, TheServerEndsWithTheTestThatStartedIt) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const qtest::TScopedEnv env(qtest::TScopedEnv::TVars{{"QORVANE_TEST_OWN_XVFB", "1"}});
  qtest::TChild test({std::string(self, static_cast<std::size_t>(n)),
                      "--gtest_filter=ProcessTest.MemoryTooShortToStartEndsWithOneLine"},
                     QORVANE_SOURCE_DIR, [&](posix_spawn_file_actions_t *fa) {
                       posix_spawn_file_actions_adddup2(fa, fds[1], STDOUT_FILENO);
                       posix_spawn_file_actions_addopen(fa, STDERR_FILENO, "/dev/null", O_WRONLY,
                                                        0);
                       posix_spawn_file_actions_addclose(fa, fds[0]);
                     });
  close(fds[1]);
  // Its first test has begun once it says so: the server is up by then.
  std::string said;
  for (char c; said.find("[ RUN      ]") == std::string::npos && read(fds[0], &c, 1) == 1;)
    said += c;
  ASSERT_NE(said.find("[ RUN      ]"), std::string::npos) << said;
  const auto comm = [](pid_t pid) {
    std::string name = ReadFile("/proc/" + std::to_string(pid) + "/comm");
    return name.substr(0, name.find('\n'));
  };
  pid_t server = 0;
  for (int i = 0; i < 500 && !server && test.Running(); ++i) {
    std::istringstream children(ReadFile("/proc/" + std::to_string(test.Pid()) + "/task/" +
                                         std::to_string(test.Pid()) + "/children"));
    for (pid_t child; !server && children >> child;)
      if (comm(child) == "Xvfb")
        server = child;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_NE(server, 0) << "the test started no Xvfb of its own";
  ASSERT_TRUE(test.Running());
  kill(test.Pid(), SIGKILL);
  ASSERT_NE(test.WaitExit(5.0), -1);

  // The pipe reaches its end: nothing the test started holds it any longer.
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  bool ended = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!ended && std::chrono::steady_clock::now() < until) {
    char buf[4096];
    const ssize_t got = read(fds[0], buf, sizeof buf);
    ended = got == 0;
    if (got < 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  close(fds[0]);
  EXPECT_TRUE(ended) << "something the killed test started still holds its output";
  const auto gone = [&] {
    const std::string stat = ReadFile("/proc/" + std::to_string(server) + "/stat");
    const std::size_t paren = stat.rfind(')');
    return paren == std::string::npos || stat.compare(paren, 3, ") Z") == 0;
  };
  for (int i = 0; i < 250 && !gone(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(gone()) << "the killed test's Xvfb (" << server << ") still runs";
  if (!gone())
    kill(server, SIGTERM);
}

// With no desktop at all the player gets one line naming what was tried, and status 1.
TEST(NoDesktopTest, OneLineNamesTheDesktopsTriedAndTheExitIsOne) {
  qtest::TTempDir runtime;
  const std::string noSocket = runtime.Path() + "/no-such-socket";
  const struct {
    const char *what;
    const char *wayland; // WAYLAND_DISPLAY, null for unset
    const char *x;       // DISPLAY, null for unset
    bool runtimeDir;     // XDG_RUNTIME_DIR, where a socket name is looked for
  } cases[] = {
      {"neither set", nullptr, nullptr, true},
      {"both set, nothing there", "wayland-qorvane-none", ":4077", true},
      {"a socket path, nothing there", noSocket.c_str(), ":4077", true},
      {"a socket name and no runtime folder", "wayland-qorvane-none", ":4077", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    qtest::TScopedEnv env({{"XDG_RUNTIME_DIR", c.runtimeDir ? runtime.Path().c_str() : nullptr},
                           {"WAYLAND_DISPLAY", c.wayland},
                           {"DISPLAY", c.x}});
    const TEnded ended = StartWithoutADesktop(runtime.Path());
    ASSERT_NE(ended.status, -1) << "the game did not end";
    EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 1) << ended.status;
    const std::string &said = ended.err;
    EXPECT_EQ(said.rfind("qorvane: no desktop to open the window on", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(!said.empty() && said.back() == '\n') << said;
    EXPECT_NE(said.find(std::string(" (DISPLAY=") + (c.x ? c.x : "(unset)") + ")"),
              std::string::npos)
        << said;
#if FL_API_VERSION >= 10400
    EXPECT_NE(
        said.find(std::string("(WAYLAND_DISPLAY=") + (c.wayland ? c.wayland : "(unset)") + ")"),
        std::string::npos)
        << said;
#else
    EXPECT_EQ(said.find("WAYLAND"), std::string::npos) << "FLTK 1.3 never tries Wayland: " << said;
#endif
    EXPECT_EQ(ended.out, "");
  }
}

#if FL_API_VERSION >= 10400
// FLTK_BACKEND makes FLTK try one kind of desktop only: the line names that one and says so, and
// a value FLTK does not know gets the game's own line, not the toolkit's.
TEST(NoDesktopTest, FltkBackendIsNamedInTheOneLine) {
  qtest::TTempDir runtime;
  const struct {
    const char *backend;
    const char *wanted;   // in the line
    const char *unwanted; // never in the line
  } cases[] = {
      {"x11", "no X display (DISPLAY=(unset)), and FLTK_BACKEND=x11 rules out Wayland",
       "Wayland compositor"},
      {"wayland",
       "no Wayland compositor (WAYLAND_DISPLAY=wayland-qorvane-none), and "
       "FLTK_BACKEND=wayland rules out X11",
       "X display"},
      {"bogus", "qorvane: FLTK_BACKEND=bogus names no desktop the game knows", "Error"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.backend);
    qtest::TScopedEnv env({{"XDG_RUNTIME_DIR", runtime.Path().c_str()},
                           {"WAYLAND_DISPLAY", "wayland-qorvane-none"},
                           {"DISPLAY", nullptr},
                           {"FLTK_BACKEND", c.backend}});
    const TEnded ended = StartWithoutADesktop(runtime.Path());
    ASSERT_NE(ended.status, -1) << "the game did not end";
    EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 1) << ended.status;
    const std::string &said = ended.err;
    EXPECT_NE(said.find(c.wanted), std::string::npos) << said;
    EXPECT_EQ(said.find(c.unwanted), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
}
#endif

} // namespace
