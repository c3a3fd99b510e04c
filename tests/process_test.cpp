// The built program as a player's desktop sees it: the desktop it opens on, keys, a close; its
// output to pipes, files and closed descriptors; its peak memory with a big photo.
#include <gtest/gtest.h>

#include <FL/Enumerations.H>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/process_support.h"
#include "tests/support.h"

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

std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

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
    qtest::RequestClose(display_, w);
    const int status = game.WaitExit(5.0);
    ASSERT_NE(status, -1) << "the close request was lost";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(ReadFile(err), "");
  }
}

// A photo-like picture: a smooth card with fine noise.
int gPhotoW = 0, gPhotoH = 0;
void Photo(int x, int y, unsigned char *rgb) {
  const int n = static_cast<int>(
      ((static_cast<unsigned>(x) * 73856093u) ^ (static_cast<unsigned>(y) * 19349663u)) >> 7 & 15u);
  rgb[0] = static_cast<unsigned char>(x * 240 / gPhotoW + n);
  rgb[1] = static_cast<unsigned char>(y * 240 / gPhotoH + n);
  rgb[2] = static_cast<unsigned char>(90 + n);
}

long PeakKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0)
      return std::stol(line.substr(6));
  return -1;
}

// The first room's picture replaced by a 24-megapixel photo: it shows, and the whole process
// stays under 200 MiB at its peak.
TEST_F(ProcessTest, TwentyFourMegapixelPhotosShowWithinTheMemoryLimit) {
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    qtest::TTempDir dir;
    std::filesystem::create_directories(dir.Path() + "/data/media/img");
    gPhotoW = 6000;
    gPhotoH = 4000;
    qtest::WriteJpeg(dir.Path() + "/data/media/img/brownBox.jpg", gPhotoW, gPhotoH, Photo,
                     {90, progressive ? 1 : 0});
    const std::string out = dir.Path() + "/out";
    qtest::TChild game({QORVANE_BINARY}, dir.Path(), [&](posix_spawn_file_actions_t *fa) {
      posix_spawn_file_actions_addopen(fa, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT, 0644);
    });
    Window w = qtest::WaitForGameWindow(display_, game);
    ASSERT_NE(w, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long peak = PeakKb(game.Pid());
    RecordProperty(progressive ? "peak_kb_progressive" : "peak_kb_baseline", peak);
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 200 * 1024);
    qtest::RequestClose(display_, w);
    ASSERT_NE(game.WaitExit(5.0), -1);
    EXPECT_EQ(ReadFile(out), "") << "the photo was refused";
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
    const std::string out = runtime.Path() + "/out", err = runtime.Path() + "/err";
    qtest::TChild game({QORVANE_BINARY}, QORVANE_SOURCE_DIR, [&](posix_spawn_file_actions_t *fa) {
      posix_spawn_file_actions_addopen(fa, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0644);
      posix_spawn_file_actions_addopen(fa, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0644);
    });
    const int status = game.WaitExit(10.0);
    ASSERT_NE(status, -1) << "the game did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    const std::string said = ReadFile(err);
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
    EXPECT_EQ(ReadFile(out), "");
  }
}

} // namespace
