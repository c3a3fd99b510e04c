// The accessibility switch's watcher: a real dbus-daemon and at-spi-bus-launcher of each test's
// own, no bus at all, and a stand-in bus that sends what no real one would.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/probe/files.h"
#include "tests/probe/process.h"
#include "tests/support.h"
#include "window/a11y_switch.h"

using namespace qtest;
namespace fs = std::filesystem;

namespace {

using TClock = std::chrono::steady_clock;

double SecondsSince(TClock::time_point t) {
  return std::chrono::duration<double>(TClock::now() - t).count();
}

// Runs FLTK's loop (no display is open) until done() or the time is up; done()'s last answer.
bool RunLoopUntil(const std::function<bool()> &done, double seconds) {
  const auto start = TClock::now();
  while (!done() && SecondsSince(start) < seconds)
    Fl::wait(0.02);
  return done();
}

void RunLoopFor(double seconds) {
  RunLoopUntil([] { return false; }, seconds);
}

// This process's open sockets: the watcher's connection is one of them while it lives.
int OpenSockets() {
  int n = 0;
  for (const auto &fd : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    n += fs::read_symlink(fd.path(), ec).string().rfind("socket:", 0) == 0;
  }
  return n;
}

void CountTurnOn(void *data) {
  ++*static_cast<int *>(data);
}

void Tick(void *ticks) {
  ++*static_cast<int *>(ticks);
  Fl::repeat_timeout(0.05, Tick, ticks);
}

// The reply dbus-send printed, without its layout: "\"IsEnabled\"variantbooleantrue".
std::string Squeezed(const std::string &reply) {
  std::string s;
  for (char c : reply)
    if (!std::isspace(static_cast<unsigned char>(c)))
      s += c;
  return s;
}

// A daemon for one test, in a process group of its own: the group is killed when the object
// dies, and the kernel kills the daemon if the test process dies first. Its standard output is
// on a pipe; its standard error goes to a log file.
class TDaemon {
public:
  TDaemon(const std::vector<std::string> &args, const std::string &log) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
      return;
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent)
        _exit(127);
      const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      dup2(out[1], 1);
      dup2(err, 2);
      std::vector<char *> argv;
      for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    setpgid(pid_, pid_);
    close(out[1]);
    out_ = out[0];
  }
  ~TDaemon() {
    Kill();
    if (out_ >= 0)
      close(out_);
  }
  TDaemon(const TDaemon &) = delete;
  TDaemon &operator=(const TDaemon &) = delete;

  void Signal(int sig) { kill(pid_, sig); }
  void Kill() {
    if (pid_ > 0) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  // The first line the daemon prints, or "" if none comes within the time.
  std::string FirstLine(double seconds) {
    std::string line;
    const auto start = TClock::now();
    char c;
    pollfd p{out_, POLLIN, 0};
    while (SecondsSince(start) < seconds && poll(&p, 1, 100) >= 0)
      if ((p.revents & POLLIN) && read(out_, &c, 1) == 1) {
        if (c == '\n')
          return line;
        line += c;
      } else if (p.revents & (POLLHUP | POLLERR))
        break;
    return std::string();
  }

private:
  pid_t pid_ = -1;
  int out_ = -1;
};

// ---- A real session bus and accessibility bus launcher.

class A11ySwitchTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char *dir : {"/run", "/config/glib-2.0/settings", "/services"})
      fs::create_directories(tmp_.Path() + dir);
    run_ = tmp_.Path() + "/run";
    config_ = tmp_.Path() + "/config";
    abstract_ = "qorvane-test-a11y-" + std::to_string(getpid());
    // The launcher keeps the switch in GSettings: a key file of the test's own, and no X.
    env_ = std::make_unique<TScopedEnv>(TScopedEnv::TVars{{"DBUS_SESSION_BUS_ADDRESS", nullptr},
                                                          {"DISPLAY", nullptr},
                                                          {"XDG_RUNTIME_DIR", run_.c_str()},
                                                          {"HOME", tmp_.Path().c_str()},
                                                          {"XDG_CONFIG_HOME", config_.c_str()},
                                                          {"GSETTINGS_BACKEND", "keyfile"}});
  }
  void TearDown() override { a11y_switch::Stop(); }

  // A dbus-daemon of the test's own on run/bus and an abstract name, with one service to
  // activate: org.a11y.Bus, which only records that it was asked for.
  void StartBus() {
    const std::string config = tmp_.Path() + "/bus.conf";
    std::ofstream(config) << "<busconfig><type>session</type>\n"
                             "<listen>unix:path="
                          << run_ << "/bus</listen>\n<listen>unix:abstract=" << abstract_
                          << "</listen>\n<auth>EXTERNAL</auth>\n<servicedir>" << tmp_.Path()
                          << "/services</servicedir>\n"
                             "<policy context=\"default\"><allow send_destination=\"*\" "
                             "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                             "</policy></busconfig>\n";
    std::ofstream(tmp_.Path() + "/services/org.a11y.Bus.service")
        << "[D-BUS Service]\nName=org.a11y.Bus\nExec=/usr/bin/touch " << Activated() << "\n";
    bus_ = std::make_unique<TDaemon>(std::vector<std::string>{"/usr/bin/dbus-daemon",
                                                              "--config-file=" + config, "--nofork",
                                                              "--print-address"},
                                     tmp_.Path() + "/bus.log");
    ASSERT_NE(bus_->FirstLine(10), "") << "dbus-daemon did not start";
    address_ = "unix:path=" + run_ + "/bus";
    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
  }
  std::string Activated() const { return tmp_.Path() + "/activated"; }

  // Starts the real launcher, with the desktop's settings saying the switch is on or off (a key
  // of org.gnome.desktop.interface or org.gnome.desktop.a11y.applications), and waits until it
  // owns its name.
  void StartLauncher(const std::string &settings = "") {
    std::ofstream(config_ + "/glib-2.0/settings/keyfile") << settings;
    launcher_ =
        std::make_unique<TDaemon>(std::vector<std::string>{"/usr/libexec/at-spi-bus-launcher"},
                                  tmp_.Path() + "/launcher.log");
    ASSERT_TRUE(RunLoopUntil([] { return LauncherOnBus(); }, 10)) << "the launcher did not start";
  }
  static bool LauncherOnBus() {
    return Send({"--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                 "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"})
               .find("boolean true") != std::string::npos;
  }
  // dbus-send on the test's bus, as a user flips the switch; its reply as printed.
  static std::string Send(const std::vector<std::string> &args) {
    std::vector<std::string> argv{"/usr/bin/dbus-send", "--session", "--print-reply"};
    argv.insert(argv.end(), args.begin(), args.end());
    TChild child(argv, "/", true);
    std::string reply = child.ReadAll();
    child.WaitExit(10);
    return reply;
  }
  static void Set(const std::string &property, bool on) {
    const std::string reply =
        Send({"--dest=org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
              "string:org.a11y.Status", "string:" + property,
              std::string("variant:boolean:") + (on ? "true" : "false")});
    ASSERT_EQ(reply.find("Error"), std::string::npos) << reply;
  }
  bool Fired(double seconds) {
    return RunLoopUntil([this] { return fired_ > 0; }, seconds);
  }

  TTempDir tmp_;
  std::string run_, config_, abstract_, address_;
  std::unique_ptr<TScopedEnv> env_;
  std::unique_ptr<TDaemon> bus_, launcher_;
  int fired_ = 0;
};

const char kInterfaceOn[] = "[org/gnome/desktop/interface]\ntoolkit-accessibility=true\n";
const char kScreenReaderOn[] =
    "[org/gnome/desktop/a11y/applications]\nscreen-reader-enabled=true\n";

TEST_F(A11ySwitchTest, OnAtStartEitherPropertyTurnsOnOnceAndCloses) {
  struct TCase {
    const char *settings;
    const char *on, *off; // what the launcher reports
  } cases[] = {{kInterfaceOn, "IsEnabled", "ScreenReaderEnabled"},
               {kScreenReaderOn, "ScreenReaderEnabled", "IsEnabled"}};
  ASSERT_NO_FATAL_FAILURE(StartBus());
  const int sockets = OpenSockets();
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.on);
    fired_ = 0;
    ASSERT_NO_FATAL_FAILURE(StartLauncher(c.settings));
    const std::string all =
        Squeezed(Send({"--dest=org.a11y.Bus", "/org/a11y/bus",
                       "org.freedesktop.DBus.Properties.GetAll", "string:org.a11y.Status"}));
    ASSERT_NE(all.find('"' + std::string(c.on) + "\"variantbooleantrue"), std::string::npos) << all;
    ASSERT_NE(all.find('"' + std::string(c.off) + "\"variantbooleanfalse"), std::string::npos)
        << all;
    a11y_switch::Watch(CountTurnOn, &fired_);
    EXPECT_TRUE(Fired(5));
    // Once on, the watch is over: the connection is closed and later flips say nothing.
    EXPECT_EQ(OpenSockets(), sockets);
    Set("IsEnabled", false);
    Set("IsEnabled", true);
    RunLoopFor(0.3);
    EXPECT_EQ(fired_, 1);
    launcher_.reset();
  }
}

TEST_F(A11ySwitchTest, TurnedOnLaterWhileWatching) {
  for (const char *property : {"IsEnabled", "ScreenReaderEnabled"}) {
    SCOPED_TRACE(property);
    fired_ = 0;
    ASSERT_NO_FATAL_FAILURE(StartBus());
    ASSERT_NO_FATAL_FAILURE(StartLauncher());
    a11y_switch::Watch(CountTurnOn, &fired_);
    EXPECT_FALSE(Fired(0.5));
    Set(property, true);
    EXPECT_TRUE(Fired(5));
    EXPECT_EQ(fired_, 1);
    launcher_.reset();
    bus_.reset();
  }
}

// The game must not start the accessibility bus: only a launcher the desktop started counts, and
// the watch learns of it when it appears, switched on already or later.
TEST_F(A11ySwitchTest, LauncherStartedAfterTheWatchIsAskedAndNeverActivated) {
  struct TCase {
    const char *name;
    const char *settings;
    bool flipAfter;
  } cases[] = {{"appears on", kScreenReaderOn, false}, {"appears off, turned on", "", true}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.name);
    fired_ = 0;
    ASSERT_NO_FATAL_FAILURE(StartBus());
    a11y_switch::Watch(CountTurnOn, &fired_);
    EXPECT_FALSE(Fired(0.5));
    EXPECT_FALSE(fs::exists(Activated())) << "the watch had the bus start the launcher";
    EXPECT_FALSE(LauncherOnBus());
    ASSERT_NO_FATAL_FAILURE(StartLauncher(c.settings));
    if (c.flipAfter) {
      EXPECT_FALSE(Fired(0.5));
      Set("IsEnabled", true);
    }
    EXPECT_TRUE(Fired(5));
    EXPECT_FALSE(fs::exists(Activated()));
    launcher_.reset();
    bus_.reset();
  }
}

// A launcher that dies, and one that comes back with another unique name, as after a crash.
TEST_F(A11ySwitchTest, LauncherKilledWhileWatchingThenBack) {
  ASSERT_NO_FATAL_FAILURE(StartBus());
  ASSERT_NO_FATAL_FAILURE(StartLauncher());
  a11y_switch::Watch(CountTurnOn, &fired_);
  {
    TStdoutCapture out;
    TStderrCapture err;
    RunLoopFor(0.3);
    launcher_->Kill();
    ASSERT_TRUE(RunLoopUntil([] { return !LauncherOnBus(); }, 5));
    RunLoopFor(0.3);
    EXPECT_EQ(out.Text(), "");
    EXPECT_EQ(err.Text(), "");
  }
  EXPECT_EQ(fired_, 0);
  ASSERT_NO_FATAL_FAILURE(StartLauncher());
  EXPECT_FALSE(Fired(0.3));
  Set("ScreenReaderEnabled", true);
  EXPECT_TRUE(Fired(5));
}

TEST_F(A11ySwitchTest, BusGoingAwayEndsTheWatchQuietly) {
  ASSERT_NO_FATAL_FAILURE(StartBus());
  const int sockets = OpenSockets();
  a11y_switch::Watch(CountTurnOn, &fired_);
  TStdoutCapture out;
  TStderrCapture err;
  RunLoopFor(0.3);
  EXPECT_EQ(OpenSockets(), sockets + 1);
  bus_->Kill();
  EXPECT_TRUE(RunLoopUntil([&] { return OpenSockets() == sockets; }, 5));
  EXPECT_EQ(fired_, 0);
  EXPECT_EQ(out.Text(), "");
  EXPECT_EQ(err.Text(), "");
}

// A stopped bus or launcher holds nothing up: Watch returns at once, FLTK's loop keeps its pace,
// and the answer is taken when it comes.
TEST_F(A11ySwitchTest, StoppedBusOrLauncherNeverBlocks) {
  for (bool stopBus : {true, false}) {
    SCOPED_TRACE(stopBus ? "bus stopped" : "launcher stopped");
    fired_ = 0;
    ASSERT_NO_FATAL_FAILURE(StartBus());
    ASSERT_NO_FATAL_FAILURE(StartLauncher(kInterfaceOn));
    TDaemon &stopped = stopBus ? *bus_ : *launcher_;
    stopped.Signal(SIGSTOP);
    const auto start = TClock::now();
    a11y_switch::Watch(CountTurnOn, &fired_);
    EXPECT_LT(SecondsSince(start), 0.1);
    // A 50 ms timer keeps ticking all the while.
    int ticks = 0;
    Fl::add_timeout(0.05, Tick, &ticks);
    RunLoopFor(1.0);
    Fl::remove_timeout(Tick, &ticks);
    EXPECT_GE(ticks, 15);
    EXPECT_EQ(fired_, 0);
    stopped.Signal(SIGCONT);
    EXPECT_TRUE(Fired(5));
    launcher_.reset();
    bus_.reset();
  }
}

// Watching costs nothing while nothing happens: no timer wakes the loop, no processor time.
TEST_F(A11ySwitchTest, IdleWatchNeverWakesTheLoop) {
  ASSERT_NO_FATAL_FAILURE(StartBus());
  ASSERT_NO_FATAL_FAILURE(StartLauncher());
  a11y_switch::Watch(CountTurnOn, &fired_);
  RunLoopFor(0.5); // the replies to the first calls
  timespec cpu0, cpu1;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu0);
  int wakes = 0;
  const auto start = TClock::now();
  while (SecondsSince(start) < 1.0) {
    Fl::wait(0.25);
    ++wakes;
  }
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu1);
  const double cpu = (cpu1.tv_sec - cpu0.tv_sec) + (cpu1.tv_nsec - cpu0.tv_nsec) / 1e9;
  EXPECT_LE(wakes, 6);
  EXPECT_LT(cpu, 0.02);
  EXPECT_EQ(fired_, 0);
}

// Every form of address a desktop writes that reaches the bus, and where the bus is when no
// address is given.
TEST_F(A11ySwitchTest, AddressForms) {
  ASSERT_NO_FATAL_FAILURE(StartBus());
  ASSERT_NO_FATAL_FAILURE(StartLauncher(kInterfaceOn));
  std::string escaped; // every byte of the path as %XX
  for (unsigned char ch : run_ + "/bus") {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02x", ch);
    escaped += hex;
  }
  const std::string path = run_ + "/bus";
  const char *unset = nullptr;
  struct TCase {
    std::string address; // "" for none: $XDG_RUNTIME_DIR/bus
  } cases[] = {
      {"unix:path=" + path},
      {"unix:path=" + path + ",guid=0123456789abcdef0123456789abcdef"},
      {"unix:guid=0123456789abcdef0123456789abcdef,path=" + path},
      {"unix:abstract=" + abstract_ + ",guid=0123456789abcdef0123456789abcdef"},
      {"unix:path=" + escaped},
      {"tcp:host=127.0.0.1,port=1;unix:path=" + path},
      {"unix:path=" + run_ + "/nobody-here;unix:abstract=" + abstract_},
      {"autolaunch:;unix:path=" + path},
      {""},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.address);
    fired_ = 0;
    TScopedEnv env(TScopedEnv::TVars{
        {"DBUS_SESSION_BUS_ADDRESS", c.address.empty() ? unset : c.address.c_str()}});
    a11y_switch::Watch(CountTurnOn, &fired_);
    EXPECT_TRUE(Fired(5));
  }
}

// No bus, or an address that leads nowhere: nothing is started, nothing written, nothing left
// open, and the game goes on.
TEST_F(A11ySwitchTest, NoBusStartsNothingAndSaysNothing) {
  const std::string bin = tmp_.Path() + "/bin", record = tmp_.Path() + "/launched";
  fs::create_directory(bin);
  for (const char *name : {"dbus-launch", "dbus-daemon", "dbus-run-session"}) {
    std::ofstream(bin + "/" + name) << "#!/bin/sh\necho \"$0 $*\" >> " << record << "\n";
    chmod((bin + "/" + name).c_str(), 0755);
  }
  // A folder whose "bus" is a plain file, and an empty one.
  const std::string plain = tmp_.Path() + "/plain", empty = tmp_.Path() + "/empty";
  fs::create_directory(plain);
  fs::create_directory(empty);
  std::ofstream(plain + "/bus") << "not a socket\n";
  const std::string plainBus = "unix:path=" + plain + "/bus";
  const std::string longPath = "unix:path=/" + std::string(200, 'x');
  const char *unset = nullptr;
  struct TCase {
    const char *name;
    const char *address;
    const char *runtimeDir;
  } cases[] = {
      {"no address, empty runtime folder", unset, empty.c_str()},
      {"no address, no runtime folder", unset, unset},
      {"no address, a plain file as the bus", unset, plain.c_str()},
      {"empty address", "", empty.c_str()},
      {"missing path", "unix:path=/nonexistent/bus", empty.c_str()},
      {"abstract name nobody holds", "unix:abstract=qorvane-nobody-here", empty.c_str()},
      {"a plain file", plainBus.c_str(), empty.c_str()},
      {"autolaunch only", "autolaunch:", empty.c_str()},
      {"tcp only", "tcp:host=127.0.0.1,port=1", empty.c_str()},
      {"bad escape", "unix:path=/tmp/%zzbus", empty.c_str()},
      {"cut escape", "unix:path=/tmp/bus%2", empty.c_str()},
      {"no value", "unix:path", empty.c_str()},
      {"empty path", "unix:path=", empty.c_str()},
      {"path and abstract", "unix:path=/tmp/a,abstract=b", empty.c_str()},
      {"path too long", longPath.c_str(), empty.c_str()},
      {"garbage", ";;,,==%%", empty.c_str()},
  };
  TScopedEnv path(TScopedEnv::TVars{{"PATH", bin.c_str()}});
  const int sockets = OpenSockets();
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.name);
    TScopedEnv env(TScopedEnv::TVars{{"DBUS_SESSION_BUS_ADDRESS", c.address},
                                     {"XDG_RUNTIME_DIR", c.runtimeDir}});
    TStdoutCapture out;
    TStderrCapture err;
    const auto start = TClock::now();
    a11y_switch::Watch(CountTurnOn, &fired_);
    EXPECT_LT(SecondsSince(start), 0.1);
    RunLoopFor(0.2);
    EXPECT_EQ(fired_, 0);
    EXPECT_EQ(OpenSockets(), sockets);
    EXPECT_TRUE(Children().empty());
    EXPECT_FALSE(fs::exists(record)) << ReadFile(record);
    EXPECT_TRUE(fs::is_empty(empty));
    EXPECT_EQ(out.Text(), "");
    EXPECT_EQ(err.Text(), "");
    a11y_switch::Stop();
  }
}

} // namespace
