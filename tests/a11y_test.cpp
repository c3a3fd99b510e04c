// The game among the desktop's accessibility services, as a program: silent where there are none,
// and never frozen by one that stops answering.
//
// A11yQuietTest runs under an Xvfb of its own; A11yStallTest inside tests/a11y/session.sh, which
// gives it the session bus, the accessibility bus with the switch on and, with --orca, Orca.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/probe/files.h"
#include "tests/probe/process.h"
#include "tests/probe/x_pixels.h"
#include "window/layout.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string TempDir() {
  char path[] = "/tmp/qorvane-a11y-test.XXXXXX";
  return mkdtemp(path) ? path : "";
}

bool WaitFor(const std::function<bool()> &ready, double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (!ready()) {
    if (Clock::now() > end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

class A11yTest : public ::testing::Test {
protected:
  void SetUp() override {
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "these tests need an X display";
  }
  void TearDown() override {
    if (display_)
      XCloseDisplay(display_);
  }
  std::vector<unsigned char> Panel(Window w) {
    using namespace layout;
    return qtest::ReadRgb(display_, w, kPanelX, kPanelY, kPanelW, kPanelH);
  }
  // Clicks the first choice and waits for the panel to show another plate: the seconds it took,
  // or a large number when it did not happen within the limit.
  double ClickAndTimeTheMove(Window w, double limit) {
    using namespace layout;
    const std::vector<unsigned char> before = Panel(w);
    const auto start = Clock::now();
    qtest::PointAndClick(display_, w, kChoiceX + kChoiceW / 2, kChoiceTop + kBtnH / 2);
    const bool moved =
        WaitFor([&] { return qtest::MeanDifference(Panel(w), before.data()) > 10; }, limit);
    return moved ? std::chrono::duration<double>(Clock::now() - start).count() : 1e9;
  }
  Display *display_ = nullptr;
};

using A11yQuietTest = A11yTest;

// No session bus (a bare X session, ssh -X), a bus address that leads nowhere, and a session bus
// with no accessibility bus on it: the game starts as ever, writes nothing, and never has a bus
// started for it (a recording dbus-launch is first on PATH).
TEST_F(A11yQuietTest, StartsSilentlyWithoutABusOrAnAccessibilityBus) {
  const std::string dir = TempDir();
  ASSERT_FALSE(dir.empty());
  const std::string bin = dir + "/bin", runtime = dir + "/run", record = dir + "/dbus-launch.ran";
  ASSERT_EQ(mkdir(bin.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
  {
    std::ofstream launcher(bin + "/dbus-launch");
    launcher << "#!/bin/sh\necho \"$@\" >> '" << record << "'\nexit 1\n";
  }
  ASSERT_EQ(chmod((bin + "/dbus-launch").c_str(), 0755), 0);
  // A session bus of our own, with nothing on it.
  const std::string busAddress = "unix:path=" + dir + "/bus";
  qtest::TChild bus({"/usr/bin/dbus-daemon", "--session", "--nofork", "--address=" + busAddress},
                    dir);
  ASSERT_TRUE(WaitFor([&] { return access((dir + "/bus").c_str(), F_OK) == 0; }, 10))
      << "dbus-daemon did not start";

  const std::string path = bin + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin");
  struct TCase {
    const char *what;
    const char *address; // null: unset
  };
  const std::string nowhere = "unix:path=" + dir + "/nothing-here";
  for (const TCase &c :
       {TCase{"no session bus", nullptr}, TCase{"a bus that is not there", nowhere.c_str()},
        TCase{"a session bus without accessibility", busAddress.c_str()}}) {
    SCOPED_TRACE(c.what);
    qtest::TScopedEnv env({{"DBUS_SESSION_BUS_ADDRESS", c.address},
                           {"XDG_RUNTIME_DIR", runtime.c_str()},
                           {"AT_SPI_BUS_ADDRESS", nullptr},
                           {"PATH", path.c_str()}});
    const auto start = Clock::now();
    qtest::TChild game({QORVANE_BINARY}, QORVANE_SOURCE_DIR, true);
    const Window w = qtest::WaitForGameWindow(display_, game);
    ASSERT_NE(w, 0u) << "the game window did not appear";
    const double shown = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_LT(ClickAndTimeTheMove(w, 2.0), 2.0) << "a click did not move the game";
    qtest::RequestClose(display_, w);
    const int status = game.WaitExit(5.0);
    ASSERT_NE(status, -1);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(game.ReadAll(), "") << "nothing is written on standard output or error";
    EXPECT_LT(shown, 3.0) << "the window took " << shown << " s to appear";
  }
  EXPECT_EQ(qtest::ReadFile(record), "") << "a bus was started for the game";
  kill(bus.Pid(), SIGTERM);
  bus.WaitExit(5.0);
  std::system(("rm -rf '" + dir + "'").c_str());
}

// --- Inside an accessibility session -------------------------------------------------------

// The process of this session (tests/a11y/session.sh marks each with QORVANE_A11Y_SESSION) with
// this name (/proc/PID/comm) and, if given, this in its command line; 0 if none. Sessions of
// other tests may run side by side: theirs are left alone.
pid_t FindProcess(const std::string &comm, const std::string &inCommandLine = "") {
  const char *session = std::getenv("QORVANE_A11Y_SESSION");
  DIR *proc = session ? opendir("/proc") : nullptr;
  if (!proc)
    return 0;
  const std::string mark = std::string("QORVANE_A11Y_SESSION=") + session + '\0';
  pid_t found = 0;
  while (dirent *e = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atol(e->d_name));
    if (pid <= 0)
      continue;
    const std::string base = std::string("/proc/") + e->d_name;
    std::string name = qtest::ReadFile(base + "/comm");
    if (!name.empty() && name.back() == '\n')
      name.pop_back();
    if (name != comm || (qtest::ReadFile(base + "/environ") + '\0').find(mark) == std::string::npos)
      continue;
    if (inCommandLine.empty() ||
        qtest::ReadFile(base + "/cmdline").find(inCommandLine) != std::string::npos) {
      found = pid;
      break;
    }
  }
  closedir(proc);
  return found;
}

// Stops a process for as long as the object lives.
struct TStopped {
  explicit TStopped(pid_t p) : pid(p) {
    if (pid > 0)
      kill(pid, SIGSTOP);
  }
  ~TStopped() {
    if (pid > 0)
      kill(pid, SIGCONT);
  }
  pid_t pid;
};

std::string Run(const std::vector<std::string> &args) {
  qtest::TChild child(args, "/");
  return child.ReadAll();
}

// The registry starts when it is first asked for; it is asked here so that it can be stopped.
pid_t Registry() {
  std::string address = Run({"/usr/bin/dbus-send", "--session", "--dest=org.a11y.Bus",
                             "--print-reply=literal", "/org/a11y/bus", "org.a11y.Bus.GetAddress"});
  address.erase(0, address.find_first_not_of(" \n"));
  address.erase(address.find_last_not_of(" \n") + 1);
  Run({"/usr/bin/dbus-send", "--address=" + address, "--dest=org.a11y.atspi.Registry",
       "--print-reply", "/org/a11y/atspi/accessible/root", "org.freedesktop.DBus.Peer.Ping"});
  pid_t pid = 0;
  WaitFor([&] { return (pid = FindProcess("at-spi2-registr")) != 0; }, 5);
  return pid;
}

using A11yStallTest = A11yTest;

// The registry, the accessibility bus or the screen reader stopped (SIGSTOP, as a wedged service
// would be), before the game starts or while it is played: clicks still move the game within a
// second. Orca is stopped only when the session runs one.
TEST_F(A11yStallTest, AStoppedServiceDoesNotFreezeTheWindow) {
  ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run it in tests/a11y/session.sh";
  struct TCase {
    const char *what;
    std::function<pid_t()> find;
    bool atStart;
  };
  const std::vector<TCase> cases = {
      {"the registry", Registry, true},
      {"the registry", Registry, false},
      {"the accessibility bus", [] { return FindProcess("dbus-daemon", "accessibility.conf"); },
       true},
      {"the accessibility bus", [] { return FindProcess("dbus-daemon", "accessibility.conf"); },
       false},
      {"the screen reader",
       [] {
         const char *orca = std::getenv("QORVANE_A11Y_ORCA_PID");
         return orca ? static_cast<pid_t>(std::atol(orca)) : 0;
       },
       false},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(std::string(c.what) +
                 (c.atStart ? ", stopped before the start" : ", stopped in play"));
    const pid_t service = c.find();
    if (!service) {
      // Only Orca may be missing: the session runs it with --orca alone.
      EXPECT_EQ(std::string(c.what), "the screen reader") << "found no " << c.what;
      continue;
    }
    std::unique_ptr<TStopped> stopped;
    if (c.atStart)
      stopped = std::make_unique<TStopped>(service);
    qtest::TChild game({QORVANE_BINARY}, QORVANE_SOURCE_DIR, true);
    const Window w = qtest::WaitForGameWindow(display_, game);
    ASSERT_NE(w, 0u) << "the game window did not appear";
    // Time for the first picture, and in play for the game to be on the tree.
    std::this_thread::sleep_for(std::chrono::milliseconds(c.atStart ? 700 : 2000));
    if (!c.atStart)
      stopped = std::make_unique<TStopped>(service);
    for (int move = 1; move <= 2; ++move) {
      // Far enough apart not to be a double click.
      if (move > 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
      EXPECT_LT(ClickAndTimeTheMove(w, 1.5), 1.2) << "move " << move << " waited for " << c.what;
    }
    stopped.reset();
    qtest::RequestClose(display_, w);
    const int status = game.WaitExit(5.0);
    ASSERT_NE(status, -1);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(game.ReadAll(), "");
  }
}

} // namespace
