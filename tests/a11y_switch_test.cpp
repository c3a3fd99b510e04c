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
    ASSERT_NE(bus_->FirstLine(10), "")
        << "dbus-daemon did not start (tools/install-deps.sh --tests installs it)";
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
    ASSERT_TRUE(RunLoopUntil([] { return LauncherOnBus(); }, 10))
        << "at-spi-bus-launcher did not start (tools/install-deps.sh --tests installs "
           "at-spi2-core)";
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

// ---- A stand-in bus: what no real one sends, in either byte order.

// D-Bus values as a bus writes them.
struct TWire {
  bool big;
  std::string b;

  TWire &Pad(std::size_t a) {
    b.resize((b.size() + a - 1) / a * a, '\0');
    return *this;
  }
  TWire &Byte(int v) {
    b.push_back(char(v));
    return *this;
  }
  void Put(std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      b[at + i] = char(v >> (big ? 24 - 8 * i : 8 * i));
  }
  TWire &U32(uint32_t v) {
    Pad(4);
    b.resize(b.size() + 4);
    Put(b.size() - 4, v);
    return *this;
  }
  TWire &Str(const std::string &s) {
    U32(uint32_t(s.size()));
    b += s;
    return Byte(0);
  }
  TWire &Sig(const std::string &s) {
    Byte(int(s.size()));
    b += s;
    return Byte(0);
  }
  // An array: its length, the padding to its elements' alignment, and what fill writes.
  TWire &Array(std::size_t align, const std::function<void(TWire &)> &fill) {
    U32(0);
    const std::size_t at = b.size() - 4;
    Pad(align);
    const std::size_t start = b.size();
    fill(*this);
    Put(at, uint32_t(b.size() - start));
    return *this;
  }
};
using TFill = std::function<void(TWire &)>;

struct TField {
  int code;
  std::string type, value;
};

// One whole message; its body is written from an 8-aligned start, as in the message.
std::string Message(bool big, int type, const std::vector<TField> &fields,
                    const std::string &signature, const TFill &body = nullptr) {
  static uint32_t serial = 100;
  TWire m{big, ""};
  m.Byte(big ? 'B' : 'l').Byte(type).Byte(0).Byte(1).U32(0).U32(++serial);
  m.Array(8, [&](TWire &w) {
    for (const TField &f : fields) {
      w.Pad(8).Byte(f.code).Sig(f.type);
      if (f.type == "g")
        w.Sig(f.value);
      else
        w.Str(f.value);
    }
    if (!signature.empty())
      w.Pad(8).Byte(8).Sig("g").Sig(signature);
  });
  m.Pad(8);
  TWire b{big, ""};
  if (body)
    body(b);
  m.Put(4, uint32_t(b.b.size()));
  return m.b + b.b;
}

const std::vector<TField> kOwnerChangedHeader = {{1, "o", "/org/freedesktop/DBus"},
                                                 {2, "s", "org.freedesktop.DBus"},
                                                 {3, "s", "NameOwnerChanged"},
                                                 {7, "s", "org.freedesktop.DBus"}};
const char kOwner[] = ":1.5";

std::string OwnerChanged(bool big, const std::string &owner, const std::string &old = "") {
  return Message(big, 4, kOwnerChangedHeader, "sss",
                 [=](TWire &w) { w.Str("org.a11y.Bus").Str(old).Str(owner); });
}

std::vector<TField> ChangedHeader(const std::string &sender) {
  return {{1, "o", "/org/a11y/bus"},
          {2, "s", "org.freedesktop.DBus.Properties"},
          {3, "s", "PropertiesChanged"},
          {7, "s", sender}};
}

struct TProp {
  std::string name, type;
  TFill value;
};
TProp Flag(const std::string &name, uint32_t v) {
  return {name, "b", [v](TWire &w) { w.U32(v); }};
}

std::string Changed(bool big, const std::vector<TProp> &props, const std::string &sender = kOwner,
                    const std::string &interface = "org.a11y.Status") {
  return Message(big, 4, ChangedHeader(sender), "sa{sv}as", [=](TWire &w) {
    w.Str(interface)
        .Array(8,
               [&](TWire &d) {
                 for (const TProp &p : props) {
                   d.Pad(8).Str(p.name).Sig(p.type);
                   p.value(d);
                 }
               })
        .Array(4, [](TWire &) {});
  });
}

// The message with the 32-bit value at a header offset replaced.
std::string Patched(std::string message, std::size_t at, uint32_t v) {
  TWire w{message[0] == 'B', message};
  w.Put(at, v);
  return w.b;
}

std::string Replaced(std::string message, const std::string &from, const std::string &to) {
  return message.replace(message.find(from), from.size(), to);
}

// The bus end of the watcher's connection, on a socket of the test's own.
class TFakeBus {
public:
  explicit TFakeBus(const std::string &path) {
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    std::snprintf(sa.sun_path, sizeof sa.sun_path, "%s", path.c_str());
    if (bind(listener_, reinterpret_cast<sockaddr *>(&sa), sizeof sa) != 0 ||
        listen(listener_, 4) != 0)
      ADD_FAILURE() << "cannot listen on " << path;
  }
  ~TFakeBus() {
    HangUp();
    close(listener_);
  }
  TFakeBus(const TFakeBus &) = delete;
  TFakeBus &operator=(const TFakeBus &) = delete;

  // Takes the watcher's connection; what it has sent so far (its credentials).
  std::string Accept() {
    HangUp();
    got_.clear();
    peer_ = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    Receive();
    return got_;
  }
  // Accepts, says OK to the credentials, and waits for the watcher's calls.
  bool Greet() {
    std::string auth("\0AUTH EXTERNAL ", 15);
    for (char digit : std::to_string(getuid())) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", digit);
      auth += hex;
    }
    const std::string first = Accept();
    EXPECT_EQ(first, auth + "\r\n");
    Send("OK 0123456789abcdef0123456789abcdef\r\n");
    return first == auth + "\r\n" && RunLoopUntil(
                                         [this] {
                                           Receive();
                                           return got_.find("GetAll") != std::string::npos;
                                         },
                                         2);
  }
  void Send(const std::string &bytes) {
    for (std::size_t done = 0; done < bytes.size() && peer_ >= 0;) {
      const ssize_t n = send(peer_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n > 0)
        done += std::size_t(n);
      else if (n < 0 && errno == EAGAIN)
        Fl::wait(0.01); // the watcher reads meanwhile
      else
        break; // it has hung up
    }
  }
  // Lets the watcher read what was sent (the socket holds it already); true when it has closed
  // its end.
  bool WatcherHungUp() {
    for (int i = 0; i < 5; ++i)
      Fl::wait(0.0);
    return !Receive();
  }
  void HangUp() {
    if (peer_ >= 0)
      close(peer_);
    peer_ = -1;
  }

private:
  // Reads what the watcher has sent; false once it has closed its end.
  bool Receive() {
    char buf[4096];
    for (;;) {
      const ssize_t n = recv(peer_, buf, sizeof buf, 0);
      if (n > 0)
        got_.append(buf, std::size_t(n));
      else
        return n < 0 && errno == EAGAIN;
    }
  }

  int listener_ = -1, peer_ = -1;
  std::string got_;
};

class A11ySwitchWireTest : public ::testing::Test {
protected:
  void SetUp() override { sockets_ = OpenSockets(); }
  void TearDown() override { a11y_switch::Stop(); }
  // A watch taken through the greeting by the stand-in bus.
  void Start() {
    fired_ = 0;
    a11y_switch::Watch(CountTurnOn, &fired_);
    ASSERT_TRUE(bus_.Greet());
  }

  TTempDir tmp_;
  const std::string address_ = "unix:path=" + tmp_.Path() + "/bus";
  TScopedEnv env_{TScopedEnv::TVars{{"DBUS_SESSION_BUS_ADDRESS", address_.c_str()}}};
  TFakeBus bus_{tmp_.Path() + "/bus"};
  int sockets_ = 0; // with the stand-in's listening socket, before any watch
  int fired_ = 0;
};

TEST_F(A11ySwitchWireTest, WhatTheBusSays) {
  struct TCase {
    const char *name;
    std::string bytes;
    bool turnsOn, endsWatch;
  };
  for (bool big : {false, true}) {
    const std::string owner = OwnerChanged(big, kOwner), on = Changed(big, {Flag("IsEnabled", 1)});
    const std::vector<TField> calls = {
        {1, "o", "/"}, {2, "s", "org.freedesktop.DBus.Peer"}, {3, "s", "Ping"}};
    const TCase cases[] = {
        {"IsEnabled", owner + on, true, true},
        {"ScreenReaderEnabled alone",
         owner + Changed(big, {Flag("IsEnabled", 0), Flag("ScreenReaderEnabled", 1)}), true, true},
        {"among properties of other types",
         owner + Changed(big, {{"Name", "s", [](TWire &w) { w.Str("x"); }},
                               {"Sizes", "a(yt)",
                                [](TWire &w) {
                                  w.Array(8, [](TWire &a) {
                                    a.Pad(8).Byte(1).Pad(8).U32(2).U32(3);
                                  });
                                }},
                               {"Wrapped", "v", [](TWire &w) { w.Sig("b").U32(0); }},
                               Flag("IsEnabled", 1)}),
         true, true},
        {"after a header field we do not know",
         owner + Message(big, 4,
                         {{42, "s", "unknown"}, {1, "o", "/org/a11y/bus"},
                          {2, "s", "org.freedesktop.DBus.Properties"},
                          {3, "s", "PropertiesChanged"}, {7, "s", kOwner}},
                         "sa{sv}as",
                         [](TWire &w) {
                           w.Str("org.a11y.Status")
                               .Array(8,
                                      [](TWire &d) {
                                        d.Pad(8).Str("IsEnabled").Sig("b").U32(1);
                                      })
                               .Array(4, [](TWire &) {});
                         }),
         true, true},
        {"both off", owner + Changed(big, {Flag("IsEnabled", 0), Flag("ScreenReaderEnabled", 0)}),
         false, false},
        {"from another sender", owner + Changed(big, {Flag("IsEnabled", 1)}, ":1.9"), false, false},
        {"before the launcher is known", on, false, false},
        {"after the launcher left", owner + OwnerChanged(big, "", kOwner) + on, false, false},
        {"another interface",
         owner + Changed(big, {Flag("IsEnabled", 1)}, kOwner, "org.a11y.Other"), false, false},
        {"the switch as a string",
         owner + Changed(big, {{"IsEnabled", "s", [](TWire &w) { w.Str("true"); }}}), false,
         false},
        {"a call and a kind of message we do not know",
         Message(big, 1, calls, "") + Message(big, 9, calls, ""), false, false},
        // Malformed: the watch ends at once, even with the switch on in the same message.
        {"not a bus", "this is not a bus talking, it goes on and on\r\n", false, true},
        {"byte order mark", "x" + on.substr(1), false, true},
        {"protocol version 2", on.substr(0, 3) + "\2" + on.substr(4), false, true},
        {"over 64 KiB",
         owner + Message(big, 4, ChangedHeader(kOwner), "ay",
                         [](TWire &w) { w.Array(1, [](TWire &a) { a.b.append(70000, 'x'); }); }),
         false, true},
        {"header fields' length past the message", owner + Patched(on, 12, 0xfffffff0), false,
         true},
        {"body still on its way", owner + Patched(on, 4, 0x100), false, false},
        {"string without its NUL",
         owner + Replaced(on, std::string(":1.5\0", 5), std::string(":1.5x", 5)), false, true},
        {"boolean 2", owner + Changed(big, {Flag("IsEnabled", 2)}), false, true},
        {"dictionary longer than the body",
         owner + Message(big, 4, ChangedHeader(kOwner), "sa{sv}as",
                         [](TWire &w) {
                           w.Str("org.a11y.Status").U32(1000).Pad(8).Str("IsEnabled");
                         }),
         false, true},
        {"signature cut short",
         owner + Message(big, 4, ChangedHeader(kOwner), "sa{sv",
                         [](TWire &w) { w.Str("org.a11y.Status").U32(0); }),
         false, true},
        {"two types in a variant",
         owner + Changed(big, {Flag("IsEnabled", 1),
                               {"Odd", "bb", [](TWire &w) { w.U32(1).U32(1); }}}),
         false, true},
        {"variants 100 deep",
         owner + Changed(big, {Flag("IsEnabled", 1), {"Deep", "v",
                                                      [](TWire &w) {
                                                        for (int i = 0; i < 99; ++i)
                                                          w.Sig("v");
                                                        w.Sig("b").U32(1);
                                                      }}}),
         false, true},
        {"body shorter than its signature",
         owner + Message(big, 4, kOwnerChangedHeader, "sss",
                         [](TWire &w) { w.Str("org.a11y.Bus").Str(""); }),
         false, true},
        {"bytes after the body",
         owner + Message(big, 4, ChangedHeader(kOwner), "", [](TWire &w) { w.U32(1); }) + on,
         false, true},
    };
    for (const TCase &c : cases) {
      SCOPED_TRACE(std::string(c.name) + (big ? ", big-endian" : ", little-endian"));
      ASSERT_NO_FATAL_FAILURE(Start());
      bus_.Send(c.bytes);
      EXPECT_EQ(bus_.WatcherHungUp(), c.endsWatch);
      EXPECT_EQ(fired_, c.turnsOn ? 1 : 0);
      a11y_switch::Stop();
      EXPECT_EQ(OpenSockets(), sockets_ + 1); // the stand-in's end is still open
    }
  }
}

// A message in many reads, and the two byte orders one after the other.
TEST_F(A11ySwitchWireTest, ByteByByte) {
  const std::string bytes = OwnerChanged(false, kOwner) + Changed(true, {Flag("IsEnabled", 1)});
  ASSERT_NO_FATAL_FAILURE(Start());
  for (char c : bytes) {
    EXPECT_EQ(fired_, 0);
    bus_.Send(std::string(1, c));
    Fl::wait(0.0);
  }
  EXPECT_TRUE(bus_.WatcherHungUp());
  EXPECT_EQ(fired_, 1);
}

// The greeting: anything but OK ends the watch, and a bus that hangs up just after its OK, while
// the watcher writes, raises no SIGPIPE.
TEST_F(A11ySwitchWireTest, Greetings) {
  struct TCase {
    const char *name;
    std::string reply;
    bool endsWatch;
  } cases[] = {
      {"OK in two pieces", "OK 0123456789abcdef", false},
      {"rejected", "REJECTED EXTERNAL\r\n", true},
      {"error", "ERROR\r\n", true},
      {"a line without end", std::string(300, 'O'), true},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.name);
    a11y_switch::Watch(CountTurnOn, &fired_);
    bus_.Accept();
    bus_.Send(c.reply);
    EXPECT_EQ(bus_.WatcherHungUp(), c.endsWatch);
  }
  a11y_switch::Watch(CountTurnOn, &fired_);
  bus_.Accept();
  bus_.Send("OK 0123456789abcdef0123456789abcdef\r\n");
  bus_.HangUp();
  RunLoopFor(0.1);
  EXPECT_EQ(OpenSockets(), sockets_);
  EXPECT_EQ(fired_, 0);
}

// Whatever arrives cut short or damaged, the watcher never crashes, never prints, calls back at
// most once and closes when the bus hangs up.
TEST_F(A11ySwitchWireTest, CutShortOrDamaged) {
  const std::string bytes = OwnerChanged(false, kOwner) + Changed(false, {Flag("IsEnabled", 1)});
  TStdoutCapture out;
  TStderrCapture err;
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE("first " + std::to_string(cut) + " bytes");
    ASSERT_NO_FATAL_FAILURE(Start());
    bus_.Send(bytes.substr(0, cut));
    bus_.HangUp();
    RunLoopUntil([this] { return OpenSockets() == sockets_; }, 1);
    ASSERT_EQ(OpenSockets(), sockets_);
    EXPECT_EQ(fired_, 0);
  }
  for (std::size_t at = 0; at < bytes.size(); ++at)
    for (int flip : {0x01, 0x80, 0xff}) {
      SCOPED_TRACE("byte " + std::to_string(at) + " ^ " + std::to_string(flip));
      ASSERT_NO_FATAL_FAILURE(Start());
      std::string damaged = bytes;
      damaged[at] = char(damaged[at] ^ flip);
      bus_.Send(damaged);
      bus_.HangUp();
      RunLoopUntil([this] { return OpenSockets() == sockets_; }, 1);
      ASSERT_EQ(OpenSockets(), sockets_);
      EXPECT_LE(fired_, 1);
    }
  EXPECT_EQ(out.Text(), "");
  EXPECT_EQ(err.Text(), "");
}

} // namespace
