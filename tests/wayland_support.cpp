// Test support for the game as a Wayland client: sway, swaymsg and grim run without a shell, and a
// virtual pointer spoken to directly; mutter with its bus and PipeWire, spoken to through GDBus.
#include "tests/wayland_support.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace qtest {
namespace fs = std::filesystem;

// ---- JSON

namespace {

// Recursive-descent reader over a borrowed string: s_ is a reference, so the text must outlive the
// reader, and i_ is the one cursor that every method advances.
class TJsonReader {
public:
  explicit TJsonReader(const std::string &s) : s_(s) {}

  // Parses one value at i_ into v, choosing by its first character; depth counts nesting, so more
  // than 200 levels fail instead of recursing further.
  bool Value(TJson &v, int depth) {
    Space();
    if (i_ >= s_.size() || depth > 200)
      return false;
    const char c = s_[i_];
    if (c == '{')
      return Object(v, depth);
    if (c == '[')
      return Array(v, depth);
    if (c == '"') {
      v.kind = TJson::TKind::kString;
      return String(v.text);
    }
    // The first character tells which of the two words matched: 't' for true.
    if (Word("true") || Word("false")) {
      v.kind = TJson::TKind::kBool;
      v.flag = c == 't';
      return true;
    }
    // null leaves v as it was built; no kind is set here.
    if (Word("null"))
      return true;
    const char *start = s_.c_str() + i_;
    char *end = nullptr;
    // Text strtod cannot read at all fails the value; otherwise i_ moves past exactly the
    // characters strtod consumed.
    v.number = std::strtod(start, &end);
    if (end == start)
      return false;
    v.kind = TJson::TKind::kNumber;
    i_ += static_cast<size_t>(end - start);
    return true;
  }

  // True only if nothing but white space follows the value read.
  bool AtEnd() {
    Space();
    return i_ == s_.size();
  }

private:
  void Space() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_])))
      ++i_;
  }
  bool Word(const char *w) {
    const size_t n = std::strlen(w);
    // A word matches only its exact bytes; compare stops at the end of the text, so a short tail
    // fails to match.
    if (s_.compare(i_, n, w) != 0)
      return false;
    i_ += n;
    return true;
  }
  bool Punct(char c) {
    Space();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  // Entered on the '{'. Keys must be strings; repeated keys are all kept in order, and operator[]
  // later finds the first of them.
  bool Object(TJson &v, int depth) {
    v.kind = TJson::TKind::kObject;
    ++i_;
    if (Punct('}'))
      return true;
    do {
      Space();
      std::pair<std::string, TJson> m;
      if (i_ >= s_.size() || s_[i_] != '"' || !String(m.first) || !Punct(':') ||
          !Value(m.second, depth + 1))
        return false;
      v.members.push_back(std::move(m));
    } while (Punct(','));
    return Punct('}');
  }
  bool Array(TJson &v, int depth) {
    v.kind = TJson::TKind::kArray;
    ++i_;
    if (Punct(']'))
      return true;
    do {
      // The element is appended first and parsed in place; a failed element fails the whole parse
      // with it.
      v.items.emplace_back();
      if (!Value(v.items.back(), depth + 1))
        return false;
    } while (Punct(','));
    return Punct(']');
  }
  // Reads exactly four characters, for example "00e9" giving 0xE9; true only when strtoul consumes
  // all four, and i_ moves past them either way.
  bool Hex4(unsigned &u) {
    if (i_ + 4 > s_.size())
      return false;
    const std::string digits = s_.substr(i_, 4);
    char *end = nullptr;
    u = static_cast<unsigned>(std::strtoul(digits.c_str(), &end, 16));
    i_ += 4;
    return end == digits.c_str() + 4;
  }
  // Encodes a code point as UTF-8 in one to four bytes; for example 0xE9 becomes 0xC3 0xA9.
  static void Utf8(unsigned u, std::string &out) {
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | u >> 6);
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
      out += static_cast<char>(0xE0 | u >> 12);
      out += static_cast<char>(0x80 | (u >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | u >> 18);
      out += static_cast<char>(0x80 | (u >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (u >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  // Entered on the opening quote, which it skips; true once the closing quote is consumed, false
  // if the text ends first. Bytes other than escapes are copied unchanged.
  bool String(std::string &out) {
    ++i_;
    while (i_ < s_.size()) {
      const char c = s_[i_++];
      if (c == '"')
        return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i_ >= s_.size())
        return false;
      const char e = s_[i_++];
      switch (e) {
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        unsigned u = 0, low = 0;
        if (!Hex4(u))
          return false;
        if (u >= 0xD800 && u < 0xDC00 && Word("\\u") && Hex4(low))
          u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
        Utf8(u, out);
        break;
      }
      default: out += e;
      }
    }
    return false;
  }

  const std::string &s_;
  size_t i_ = 0;
};

} // namespace

// A missing key, or a value that is not an object and so has no members, gives a shared empty
// value, so lookups such as items[0]["scale"] can be chained without checks.
const TJson &TJson::operator[](const std::string &key) const {
  static const TJson kNull;
  for (const auto &m : members)
    if (m.first == key)
      return m.second;
  return kNull;
}

TJson TJson::Parse(const std::string &text) {
  TJsonReader reader(text);
  TJson v;
  // The text must hold exactly one value with only white space around it; anything else gives an
  // empty TJson rather than a partial one.
  if (!reader.Value(v, 0) || !reader.AtEnd())
    return TJson();
  return v;
}

// ---- Pictures

TImage TImage::Crop(const TRect &r) const {
  TImage out;
  // A rectangle that does not lie wholly inside the image gives an empty image.
  if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > w || r.y + r.h > h)
    return out;
  out.w = r.w;
  out.h = r.h;
  // Each row is copied as r.w pixels of 3 bytes, starting at column r.x.
  for (int y = r.y; y < r.y + r.h; ++y)
    out.px.insert(out.px.end(), At(r.x, y), At(r.x, y) + static_cast<size_t>(r.w) * 3);
  return out;
}

namespace {

// A binary PPM (P6) of 8-bit samples, as grim writes them.
TImage ParsePpm(const std::string &data) {
  TImage img;
  size_t i = 0;
  int fields[3] = {};
  // Header: "P6", then width, height and the largest sample value as decimal digits, each after
  // white space or '#' comments; for example "P6\n4 2\n255\n" followed by 24 bytes gives a 4 x 2
  // image.
  if (data.compare(0, 2, "P6") != 0)
    return img;
  i = 2;
  for (int &f : fields) {
    while (i < data.size() &&
           (std::isspace(static_cast<unsigned char>(data[i])) || data[i] == '#')) {
      // A comment is skipped to its newline; find gives npos when none follows, which ends the
      // loop and fails the check below.
      if (data[i] == '#')
        i = data.find('\n', i);
      else
        ++i;
    }
    if (i >= data.size() || !std::isdigit(static_cast<unsigned char>(data[i])))
      return img;
    while (i < data.size() && std::isdigit(static_cast<unsigned char>(data[i])))
      f = f * 10 + (data[i++] - '0');
  }
  ++i; // the one white-space character before the samples
  const size_t bytes = static_cast<size_t>(fields[0]) * fields[1] * 3;
  // Only a maximum of 255, one byte per sample, is read, and the data must hold all width x height
  // x 3 bytes; bytes beyond them are ignored.
  if (fields[2] != 255 || data.size() < i + bytes)
    return img;
  img.w = fields[0];
  img.h = fields[1];
  img.px.assign(data.begin() + static_cast<long>(i), data.begin() + static_cast<long>(i + bytes));
  return img;
}

} // namespace

// ---- Programs

bool TRun::Ok() const {
  // -1 stands for no status; anything but a normal exit with code 0, including death by a signal,
  // is not Ok.
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TRun Run(const std::vector<std::string> &args, double seconds) {
  TRun run;
  int fds[2];
  // O_CLOEXEC keeps both ends out of every child; the dup2 onto stdout gives this child a copy
  // without the flag.
  if (pipe2(fds, O_CLOEXEC) != 0)
    return run;
  TChild child(args, "/", [&](posix_spawn_file_actions_t *fa) {
    posix_spawn_file_actions_adddup2(fa, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(fa, fds[0]);
  });
  // The parent's copy of the write end must be closed, or read would never see end of file and the
  // loop would run to the deadline.
  close(fds[1]);
  // Read with a deadline: a compositor that hangs must not hang the test with it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  char buf[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          until - std::chrono::steady_clock::now())
                          .count();
    pollfd p{fds[0], POLLIN, 0};
    // A timeout or poll error ends reading, as does read returning 0 when the child closes its
    // stdout.
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0)
      break;
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0)
      break;
    run.out.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  const double left =
      std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count();
  // Whatever time is left goes to the wait for exit; with none left, the wait is given 0.
  run.status = child.WaitExit(std::max(left, 0.0));
  return run;
}

std::string FindProgram(const std::string &name) {
  const char *path = std::getenv("PATH");
  // Without PATH two usual directories are searched; an empty entry stands for the current
  // directory, as POSIX has it.
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  // Directories are tried in order; the first executable file wins, and "" means none was found.
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string full = (dir.empty() ? "." : dir) + "/" + name;
    if (access(full.c_str(), X_OK) == 0)
      return full;
  }
  return "";
}

// ---- sway

TSway::TSway(int scale) {
  // An empty string means sway is up; otherwise failure_ holds the reason.
  failure_ = Start(scale);
}

std::string TSway::Start(int scale) {
  const std::string sway = FindProgram("sway");
  swaymsg_ = FindProgram("swaymsg");
  grim_ = FindProgram("grim");
  if (sway.empty() || swaymsg_.empty() || grim_.empty())
    return "sway, swaymsg and grim are needed: apt-get install sway grim (tools/install-deps.sh "
           "--tests installs them where the game is built with FLTK 1.4)";
  const std::string dir = runtime_.Path();
  // XDG_RUNTIME_DIR is meant to be open to its owner only.
  chmod(dir.c_str(), 0700);
  // The output's pixel mode is the logical size times the scale: at scale 2 sway renders twice
  // kOutputW x kOutputH pixels while windows keep the logical size.
  const std::string config = dir + "/sway.conf";
  // No wallpaper and no message bar: sway would start programs of its own for them.
  std::ofstream(config) << "xwayland disable\nswaybg_command -\nswaynag_command -\n"
                        << "output HEADLESS-1 mode " << kOutputW * scale << "x" << kOutputH * scale
                        << " scale " << scale << "\n";
  log_ = dir + "/sway.log";
  // The headless backend with the pixman software renderer needs no screen or GPU, and
  // WLR_LIBINPUT_NO_DEVICES lets sway start without any input device.
  env_ = std::make_unique<TScopedEnv>(TScopedEnv::TVars{
      {"XDG_RUNTIME_DIR", dir.c_str()},
      {"WLR_BACKENDS", "headless"},
      {"WLR_RENDERER", "pixman"},
      {"WLR_LIBINPUT_NO_DEVICES", "1"},
      {"WAYLAND_DISPLAY", nullptr},
      {"SWAYSOCK", nullptr},
      {"DISPLAY", nullptr},
  });
  sway_ = std::make_unique<TChild>(
      std::vector<std::string>{sway, "-c", config}, dir, [&](posix_spawn_file_actions_t *fa) {
        // sway's stdout and stderr both go to the log, truncated at each start and read back when
        // start-up fails.
        posix_spawn_file_actions_addopen(fa, STDOUT_FILENO, log_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(fa, STDOUT_FILENO, STDERR_FILENO);
      });
  if (!sway_->Started())
    return "sway could not be started";

  // The IPC socket's name is built from the user id and sway's pid inside the runtime folder.
  const std::string ipc =
      dir + "/sway-ipc." + std::to_string(getuid()) + "." + std::to_string(sway_->Pid()) + ".sock";
  // Up to 200 tries 50 ms apart, about 10 s, ending early if sway exits; both sockets must exist
  // and get_outputs must report the asked-for scale.
  for (int i = 0; i < 200 && sway_->Running(); ++i) {
    std::string socket;
    for (const fs::directory_entry &e : fs::directory_iterator(dir)) {
      const std::string n = e.path().filename().string();
      if (n.rfind("wayland-", 0) == 0 && e.is_socket())
        socket = n;
    }
    if (!socket.empty() && fs::exists(ipc)) {
      // Set on every try so that swaymsg, and Wayland clients started later, reach this sway.
      setenv("WAYLAND_DISPLAY", socket.c_str(), 1);
      setenv("SWAYSOCK", ipc.c_str(), 1);
      const TJson outputs = TJson::Parse(Msg({"-t", "get_outputs"}).out);
      if (!outputs.items.empty() && outputs.items[0]["scale"].number == scale)
        return "";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Reaching here means sway ended or never reached the scale; its log goes into the message.
  std::ifstream in(log_);
  std::stringstream text;
  text << in.rdbuf();
  return "sway did not come up with its output at scale " + std::to_string(scale) + "; its log:\n" +
         text.str();
}

TSway::~TSway() {
  // Asks sway to end with SIGTERM and waits up to 5 s for it.
  if (sway_ && sway_->Running()) {
    kill(sway_->Pid(), SIGTERM);
    sway_->WaitExit(5.0);
  }
}

TRun TSway::Msg(const std::vector<std::string> &args) const {
  // -r asks swaymsg for raw JSON, which TJson::Parse reads.
  std::vector<std::string> all{swaymsg_, "-r"};
  all.insert(all.end(), args.begin(), args.end());
  return Run(all);
}

namespace {

// Depth first through tiled and floating children; the first node whose app_id matches wins, and
// missing keys give empty values, so leaves end the search.
const TJson *FindApp(const TJson &node, const std::string &appId) {
  if (node["app_id"].text == appId)
    return &node;
  for (const char *kids : {"nodes", "floating_nodes"})
    for (const TJson &kid : node[kids].items)
      if (const TJson *found = FindApp(kid, appId))
        return found;
  return nullptr;
}

} // namespace

TJson TSway::Window(const std::string &appId) const {
  // The tree is fetched anew on each call; a missing window and a failed swaymsg both give an
  // empty TJson.
  const TJson tree = TJson::Parse(Msg({"-t", "get_tree"}).out);
  const TJson *node = FindApp(tree, appId);
  return node ? *node : TJson();
}

TImage TSway::Grab(const TRect &r) const {
  // grim's geometry form "x,y wxh", e.g. "10,20 30x40"; "-" sends the PPM to stdout, which Run
  // captures.
  const std::string where = std::to_string(r.x) + "," + std::to_string(r.y) + " " +
                            std::to_string(r.w) + "x" + std::to_string(r.h);
  const TRun grim = Run({grim_, "-t", "ppm", "-g", where, "-"});
  // A failed grim gives an empty image, as does output ParsePpm cannot read.
  return grim.Ok() ? ParsePpm(grim.out) : TImage();
}

// ---- The virtual pointer

namespace {

// wlr-virtual-pointer-unstable-v1 as this client speaks it: every request in the protocol's
// order, since a request's place is its opcode. None of the pointer's carries an object.
const wl_interface *kNoTypes[5] = {};
// Each entry is a request's name, its argument signature and a types array; motion_absolute's five
// arguments set how long kNoTypes must be.
const wl_message kPointerRequests[] = {
    {"motion", "uff", kNoTypes},   {"motion_absolute", "uuuuu", kNoTypes},
    {"button", "uuu", kNoTypes},   {"axis", "uuf", kNoTypes},
    {"frame", "", kNoTypes},       {"axis_source", "u", kNoTypes},
    {"axis_stop", "uu", kNoTypes}, {"axis_discrete", "uufi", kNoTypes},
    {"destroy", "", kNoTypes},
};
// Version 1, nine requests and no events: nothing the compositor sends on the pointer is handled.
const wl_interface kPointerInterface = {"zwlr_virtual_pointer_v1", 1, 9,
                                        kPointerRequests,          0, nullptr};
// create_virtual_pointer takes an optional seat ("?o") and the new pointer's id ("n"), in that
// order.
const wl_interface *kCreateTypes[] = {&wl_seat_interface, &kPointerInterface};
const wl_message kManagerRequests[] = {
    {"create_virtual_pointer", "?on", kCreateTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kManagerInterface = {
    "zwlr_virtual_pointer_manager_v1", 1, 2, kManagerRequests, 0, nullptr};
// These opcodes are the requests' places in the tables above: motion_absolute 1, button 2, frame
// 4, destroy 8.
enum : uint32_t { kMotionAbsolute = 1, kButton = 2, kFrame = 4, kPointerDestroy = 8 };
enum : uint32_t { kCreate = 0, kManagerDestroy = 1 };
constexpr uint32_t kLeftButton = 0x110; // BTN_LEFT

// Binds version 1 of the manager when the registry announces it, storing the proxy through data,
// which points at manager_.
void OnGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t) {
  if (std::strcmp(interface, kManagerInterface.name) == 0)
    *static_cast<wl_proxy **>(data) =
        static_cast<wl_proxy *>(wl_registry_bind(registry, name, &kManagerInterface, 1));
}
// libwayland calls both listener entries; a removed global is ignored.
void OnGlobalRemove(void *, wl_registry *, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

} // namespace

TVirtualPointer::TVirtualPointer() {
  // A null name connects to WAYLAND_DISPLAY, so the compositor's socket name must be set before
  // construction.
  display_ = wl_display_connect(nullptr);
  if (!display_)
    return;
  wl_registry *registry = wl_display_get_registry(display_);
  wl_registry_add_listener(registry, &kRegistryListener, &manager_);
  // The roundtrip returns once the registry has sent its globals, so OnGlobal has bound the
  // manager if there is one.
  wl_display_roundtrip(display_);
  // Destroying the registry proxy leaves the bound manager usable.
  wl_registry_destroy(registry);
  if (!manager_)
    return;
  // No seat named: the compositor's default one.
  pointer_ = wl_proxy_marshal_flags(manager_, kCreate, &kPointerInterface, 1, 0, nullptr, nullptr);
  // A failed roundtrip means the connection broke; with pointer_ null, MoveTo and Click do
  // nothing.
  if (wl_display_roundtrip(display_) < 0)
    pointer_ = nullptr;
}

TVirtualPointer::~TVirtualPointer() {
  // WL_MARSHAL_FLAG_DESTROY sends the destroy request and frees the proxy in one call.
  if (pointer_)
    wl_proxy_marshal_flags(pointer_, kPointerDestroy, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
  if (manager_)
    wl_proxy_marshal_flags(manager_, kManagerDestroy, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
  if (display_) {
    // Flushing sends the destroy requests before the connection closes.
    wl_display_flush(display_);
    wl_display_disconnect(display_);
  }
}

unsigned TVirtualPointer::Time() const {
  using namespace std::chrono;
  // Milliseconds of the steady clock, cut to 32 bits, the width of the protocol's time arguments.
  return static_cast<unsigned>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void TVirtualPointer::Frame() {
  // frame ends a group of pointer events, so the compositor handles the ones before it together.
  wl_proxy_marshal_flags(pointer_, kFrame, nullptr, 1, 0);
  wl_display_roundtrip(display_); // the compositor has passed it on when this returns
}

void TVirtualPointer::MoveTo(int x, int y, int outW, int outH) {
  if (!pointer_)
    return;
  // Position x,y within an extent of outW x outH, which the compositor maps in proportion onto its
  // output: 400 of 800 is the middle.
  wl_proxy_marshal_flags(pointer_, kMotionAbsolute, nullptr, 1, 0, Time(), static_cast<uint32_t>(x),
                         static_cast<uint32_t>(y), static_cast<uint32_t>(outW),
                         static_cast<uint32_t>(outH));
  Frame();
}

void TVirtualPointer::Click() {
  if (!pointer_)
    return;
  // State 1 presses and 0 releases; each is framed and followed by a 30 ms pause.
  for (uint32_t state : {1u, 0u}) {
    wl_proxy_marshal_flags(pointer_, kButton, nullptr, 1, 0, Time(), kLeftButton, state);
    Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
}

// ---- mutter

namespace {

// A file's text, or "".
std::string ReadText(const std::string &path) {
  // A file that cannot be opened gives "".
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A child with stdout and stderr in a file.
std::unique_ptr<TChild> StartLogged(const std::vector<std::string> &args, const std::string &dir,
                                    const std::string &log) {
  // The log is truncated at each start and opened 0600; stderr is joined to it.
  return std::make_unique<TChild>(args, dir, [&](posix_spawn_file_actions_t *fa) {
    posix_spawn_file_actions_addopen(fa, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(fa, STDOUT_FILENO, STDERR_FILENO);
  });
}

// SIGTERM first with 5 s to end; a WaitExit of -1 means the child did not, and SIGKILL follows.
// The pointer is reset in every case.
void Stop(std::unique_ptr<TChild> &child) {
  if (child && child->Running()) {
    kill(child->Pid(), SIGTERM);
    if (child->WaitExit(5.0) == -1) {
      kill(child->Pid(), SIGKILL);
      child->WaitExit(5.0);
    }
  }
  child.reset();
}

// A method call on mutter's bus: the reply, or null with the error in *error.
GVariant *Call(GDBusConnection *c, const char *dest, const std::string &path, const char *iface,
               const char *method, GVariant *args, std::string *error = nullptr) {
  GError *e = nullptr;
  // A 5000 ms timeout, and a floating args variant is consumed by the call; a non-null reply
  // belongs to the caller, who must unref it.
  GVariant *reply = g_dbus_connection_call_sync(c, dest, path.c_str(), iface, method, args, nullptr,
                                                G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &e);
  if (!reply) {
    if (error)
      *error = std::string(iface) + "." + method + ": " + (e ? e->message : "no answer");
    g_clear_error(&e);
  }
  return reply;
}

constexpr const char *kDisplayConfig = "org.gnome.Mutter.DisplayConfig";
constexpr const char *kDisplayConfigPath = "/org/gnome/Mutter/DisplayConfig";
constexpr const char *kRemoteDesktop = "org.gnome.Mutter.RemoteDesktop";
constexpr const char *kScreenCast = "org.gnome.Mutter.ScreenCast";

// The monitor's connector, its current mode, the configuration's serial and the scale of its
// logical monitor, from DisplayConfig.GetCurrentState; false while mutter does not answer.
struct TMonitorState {
  unsigned serial = 0;
  std::string connector, mode;
  double scale = 0;
};
// Child 0 of the reply is the serial, 1 the monitors and 2 the logical monitors; only the first of
// each is read, and true needs a mode marked current.
bool ReadMonitorState(GDBusConnection *c, TMonitorState &state) {
  GVariant *reply =
      Call(c, kDisplayConfig, kDisplayConfigPath, kDisplayConfig, "GetCurrentState", nullptr);
  if (!reply)
    return false;
  GVariant *monitors = g_variant_get_child_value(reply, 1);
  GVariant *logical = g_variant_get_child_value(reply, 2);
  bool found = false;
  g_variant_get_child(reply, 0, "u", &state.serial);
  if (g_variant_n_children(monitors) > 0 && g_variant_n_children(logical) > 0) {
    GVariant *monitor = g_variant_get_child_value(monitors, 0);
    const gchar *connector = nullptr;
    // The connector is borrowed from the variant ("&s") and copied into the string before the
    // monitor is unref'd; the other three strings are skipped.
    g_variant_get_child(monitor, 0, "(&ssss)", &connector, nullptr, nullptr, nullptr);
    state.connector = connector;
    GVariant *modes = g_variant_get_child_value(monitor, 1);
    for (gsize i = 0; i < g_variant_n_children(modes); ++i) {
      GVariant *mode = g_variant_get_child_value(modes, i);
      // Entry 6 of a mode is its property dictionary and entry 0 its id.
      GVariant *props = g_variant_get_child_value(mode, 6);
      gboolean current = FALSE;
      if (g_variant_lookup(props, "is-current", "b", &current) && current) {
        const gchar *id = nullptr;
        g_variant_get_child(mode, 0, "&s", &id);
        state.mode = id;
      }
      g_variant_unref(props);
      g_variant_unref(mode);
    }
    g_variant_unref(modes);
    g_variant_unref(monitor);
    GVariant *first = g_variant_get_child_value(logical, 0);
    // Entry 2 of a logical monitor is its scale, a double.
    g_variant_get_child(first, 2, "d", &state.scale);
    g_variant_unref(first);
    found = !state.mode.empty();
  }
  g_variant_unref(logical);
  g_variant_unref(monitors);
  g_variant_unref(reply);
  return found;
}

// PipeWireStreamAdded carries the node id as one uint32, written through node, which points at
// node_.
void OnStreamAdded(GDBusConnection *, const gchar *, const gchar *, const gchar *, const gchar *,
                   GVariant *parameters, gpointer node) {
  g_variant_get(parameters, "(u)", static_cast<guint32 *>(node));
}

} // namespace

TMutter::TMutter(int scale) : scale_(scale) {
  failure_ = Start(scale);
  // The remote desktop is started only when the compositor came up; failure_ keeps the first
  // error.
  if (failure_.empty())
    failure_ = StartRemoteDesktop();
}

std::string TMutter::Start(int scale) {
  const std::string mutter = FindProgram("mutter");
  const std::string daemon = FindProgram("dbus-daemon");
  const std::string pipewire = FindProgram("pipewire");
  const std::string wireplumber = FindProgram("wireplumber");
  gst_ = FindProgram("gst-launch-1.0");
  if (mutter.empty() || daemon.empty() || pipewire.empty() || wireplumber.empty() || gst_.empty())
    return "mutter, dbus-daemon, pipewire, wireplumber and gst-launch-1.0 are needed: apt-get "
           "install mutter dbus-daemon pipewire wireplumber gstreamer1.0-pipewire "
           "gstreamer1.0-tools (tools/install-deps.sh --tests installs them where the game is "
           "built with FLTK 1.4)";
  const std::string dir = runtime_.Path();
  chmod(dir.c_str(), 0700);
  // The bus socket is a file in the runtime folder, and its appearing is what the wait below
  // checks.
  const std::string bus = "unix:path=" + dir + "/bus";
  const std::string config = dir + "/config", state = dir + "/state", cache = dir + "/cache";
  // Settings in memory and the user's folders in the runtime folder: nothing of the test's
  // desktop is kept, and nothing of the person's own is read.
  env_ = std::make_unique<TScopedEnv>(TScopedEnv::TVars{
      {"XDG_RUNTIME_DIR", dir.c_str()},
      {"XDG_CONFIG_HOME", config.c_str()},
      {"XDG_STATE_HOME", state.c_str()},
      {"XDG_CACHE_HOME", cache.c_str()},
      {"DBUS_SESSION_BUS_ADDRESS", bus.c_str()},
      {"GSETTINGS_BACKEND", "memory"},
      {"WAYLAND_DISPLAY", nullptr},
      {"DISPLAY", nullptr},
      {"SWAYSOCK", nullptr},
      {"PIPEWIRE_REMOTE", nullptr},
  });
  bus_ = StartLogged({daemon, "--session", "--nofork", "--address=" + bus}, dir, dir + "/bus.log");
  // Up to 100 waits of 20 ms, about 2 s, for dbus-daemon to create the socket; if it never does,
  // the connection below fails.
  for (int i = 0; i < 100 && !fs::exists(dir + "/bus"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  GError *e = nullptr;
  // A client that authenticates and registers on a message bus, so calls can be sent to well-known
  // names.
  connection_ = g_dbus_connection_new_for_address_sync(
      bus.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &e);
  if (!connection_) {
    const std::string why = e ? e->message : "";
    g_clear_error(&e);
    return "the session bus did not start: " + why + "\n" + Logs();
  }
  pipewire_ = StartLogged({pipewire}, dir, dir + "/pipewire.log");
  // WirePlumber ends at once, with "Failed to connect to PipeWire", when it comes before
  // PipeWire's socket; without it no screen-cast frame ever arrives.
  for (int i = 0; i < 250 && pipewire_->Running() && !fs::exists(dir + "/pipewire-0"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The socket's existence decides, not whether PipeWire still runs; the wait above allows 250 x
  // 20 ms, about 5 s.
  if (!fs::exists(dir + "/pipewire-0"))
    return "PipeWire did not open its socket\n" + Logs();
  wireplumber_ = StartLogged({wireplumber}, dir, dir + "/wireplumber.log");
  const std::string size =
      std::to_string(kOutputW * scale) + "x" + std::to_string(kOutputH * scale);
  // A headless, Wayland-only mutter with one virtual monitor of the scaled size and its socket
  // named wayland-mutter.
  mutter_ = StartLogged({mutter, "--headless", "--wayland", "--no-x11", "--virtual-monitor", size,
                         "--wayland-display", "wayland-mutter"},
                        dir, dir + "/mutter.log");
  TMonitorState monitor;
  bool up = false;
  // Up to 300 tries 50 ms apart, about 15 s: ready once the socket exists and DisplayConfig
  // reports a monitor with a current mode.
  for (int i = 0; i < 300 && mutter_->Running() && !up; ++i) {
    up = fs::exists(dir + "/wayland-mutter") && ReadMonitorState(connection_, monitor);
    if (!up)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!up)
    return "mutter did not come up with its virtual monitor\n" + Logs();
  if (!wireplumber_->Running())
    return "WirePlumber ended\n" + Logs();
  // Wayland connections made later in this process reach mutter through this name.
  setenv("WAYLAND_DISPLAY", "wayland-mutter", 1);
  connector_ = monitor.connector;
  // Mutter may start at a scale of its own; SetScale is called only when it differs.
  return monitor.scale == scale ? "" : SetScale(scale);
}

// The monitor's scale through DisplayConfig, as GNOME's settings set it, for as long as mutter
// lives (method 1: temporary).
std::string TMutter::SetScale(int scale) {
  // The serial, connector and mode are read fresh, so the configuration sent refers to mutter's
  // current state.
  TMonitorState monitor;
  ReadMonitorState(connection_, monitor);
  std::string error;
  // In g_variant_new_parsed, %u is a uint32, %d a double (hence the cast) and %s a string; one
  // logical monitor at 0,0, transform 0, primary, holding the monitor in its current mode.
  GVariant *reply =
      Call(connection_, kDisplayConfig, kDisplayConfigPath, kDisplayConfig, "ApplyMonitorsConfig",
           g_variant_new_parsed("(%u, uint32 1, [(0, 0, %d, uint32 0, true, [(%s, %s, @a{sv} "
                                "{})])], @a{sv} {})",
                                monitor.serial, static_cast<double>(scale),
                                monitor.connector.c_str(), monitor.mode.c_str()),
           &error);
  if (!reply)
    return "mutter did not take scale " + std::to_string(scale) + ": " + error + "\n" + Logs();
  g_variant_unref(reply);
  // The new scale is waited for, not assumed: up to 100 reads 50 ms apart, about 5 s.
  for (int i = 0; i < 100; ++i) {
    if (ReadMonitorState(connection_, monitor) && monitor.scale == scale)
      return "";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return "mutter's monitor stayed at scale " + std::to_string(monitor.scale) + "\n" + Logs();
}

// A remote desktop session with a screen cast of the monitor: its stream carries the pointer's
// coordinates, and its PipeWire node the pictures.
std::string TMutter::StartRemoteDesktop() {
  std::string error;
  // CreateSession answers with the session's object path.
  GVariant *reply = Call(connection_, kRemoteDesktop, "/org/gnome/Mutter/RemoteDesktop",
                         kRemoteDesktop, "CreateSession", nullptr, &error);
  if (!reply)
    return error + "\n" + Logs();
  const gchar *path = nullptr;
  g_variant_get(reply, "(&o)", &path);
  // path is borrowed from the reply, so it is copied into session_ before the reply is unref'd.
  session_ = path;
  g_variant_unref(reply);

  reply =
      Call(connection_, kRemoteDesktop, session_, "org.freedesktop.DBus.Properties", "Get",
           g_variant_new("(ss)", "org.gnome.Mutter.RemoteDesktop.Session", "SessionId"), &error);
  if (!reply)
    return error + "\n" + Logs();
  GVariant *id = nullptr;
  g_variant_get(reply, "(v)", &id);
  GVariantBuilder props;
  g_variant_builder_init(&props, G_VARIANT_TYPE_VARDICT);
  // Passing the remote desktop session's id ties the screen cast session to it, so starting the
  // remote desktop session starts the cast as well.
  g_variant_builder_add(&props, "{sv}", "remote-desktop-session-id", id);
  g_variant_unref(reply);
  reply = Call(connection_, kScreenCast, "/org/gnome/Mutter/ScreenCast", kScreenCast,
               "CreateSession", g_variant_new("(a{sv})", &props), &error);
  if (!reply)
    return error + "\n" + Logs();
  const gchar *castPath = nullptr;
  g_variant_get(reply, "(&o)", &castPath);
  const std::string cast = castPath;
  g_variant_unref(reply);

  // The cursor left out of the pictures: they show the game's pixels only.
  reply =
      Call(connection_, kScreenCast, cast, "org.gnome.Mutter.ScreenCast.Session", "RecordMonitor",
           g_variant_new_parsed("(%s, {'cursor-mode': <uint32 0>})", connector_.c_str()), &error);
  if (!reply)
    return error + "\n" + Logs();
  const gchar *streamPath = nullptr;
  g_variant_get(reply, "(&o)", &streamPath);
  stream_ = streamPath;
  g_variant_unref(reply);

  // The subscription is made before Start, so the stream's PipeWireStreamAdded signal cannot
  // arrive unwatched.
  const guint subscription = g_dbus_connection_signal_subscribe(
      connection_, nullptr, "org.gnome.Mutter.ScreenCast.Stream", "PipeWireStreamAdded",
      stream_.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnStreamAdded, &node_, nullptr);
  reply = Call(connection_, kRemoteDesktop, session_, "org.gnome.Mutter.RemoteDesktop.Session",
               "Start", nullptr, &error);
  if (reply)
    g_variant_unref(reply);
  // Signals are dispatched on the default main context, so it is iterated without blocking until
  // the node id arrives: up to 200 rounds 25 ms apart, about 5 s, and none if Start failed.
  for (int i = 0; reply && i < 200 && node_ == 0; ++i) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    if (node_ == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  g_dbus_connection_signal_unsubscribe(connection_, subscription);
  if (!reply)
    return error + "\n" + Logs();
  if (node_ == 0)
    return "mutter's screen cast gave no PipeWire stream\n" + Logs();
  // The pointer starts on the output's last pixel in stream coordinates, kOutputW x scale_ - 1
  // across and kOutputH x scale_ - 1 down.
  MoveTo(kOutputW * scale_ - 1, kOutputH * scale_ - 1);
  return "";
}

TMutter::~TMutter() {
  // The session is stopped and the connection closed while mutter and the bus still run; the
  // processes then end in the reverse of their start order, the bus last.
  if (connection_) {
    if (!session_.empty())
      if (GVariant *reply = Call(connection_, kRemoteDesktop, session_,
                                 "org.gnome.Mutter.RemoteDesktop.Session", "Stop", nullptr))
        g_variant_unref(reply);
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
  }
  Stop(mutter_);
  Stop(wireplumber_);
  Stop(pipewire_);
  Stop(bus_);
}

std::string TMutter::Logs() const {
  std::string all;
  // Each non-empty log is headed by its name; missing or empty ones are left out.
  for (const char *name : {"mutter", "pipewire", "wireplumber", "bus"}) {
    const std::string text = ReadText(runtime_.Path() + "/" + name + ".log");
    if (!text.empty())
      all += std::string("-- ") + name + ":\n" + text;
  }
  return all;
}

TImage TMutter::Grab() const {
  TImage img;
  // Without a PipeWire node there is no stream to read a frame from.
  if (node_ == 0)
    return img;
  // One frame in 8-bit RGB. Every row of 3 x kOutputW x scale bytes is a multiple of 4 long, so
  // GStreamer pads none.
  const TRun gst = Run({gst_, "-q", "pipewiresrc", "path=" + std::to_string(node_), "num-buffers=1",
                        "!", "videoconvert", "!", "video/x-raw,format=RGB", "!", "fdsink", "fd=1"});
  TMonitorState monitor;
  // The scale is read back from mutter rather than taken from scale_, so the expected size follows
  // the monitor as it is now.
  if (!gst.Ok() || !ReadMonitorState(connection_, monitor))
    return img;
  const int scale = static_cast<int>(monitor.scale);
  // Any other byte count, such as a short read or padded rows, gives an empty image.
  if (gst.out.size() != static_cast<size_t>(kOutputW) * scale * kOutputH * scale * 3)
    return img;
  img.w = kOutputW * scale;
  img.h = kOutputH * scale;
  img.px.assign(gst.out.begin(), gst.out.end());
  return img;
}

void TMutter::MoveTo(int x, int y) {
  // Mutter passes a motion on through its input thread and picks the surface under the pointer
  // after that; entering the game's window it first names libdecor's frame surface, which spans
  // the whole window, and only then the game's. Arriving one pixel short and then at the point,
  // with a pause after each, a press goes where the pointer is, as a player's would.
  for (const int dx : {-1, 0}) {
    // Both coordinates get 0.5 to aim at the pixel's centre: for x = 100 the pointer goes to 99.5
    // and then 100.5.
    if (GVariant *reply =
            Call(connection_, kRemoteDesktop, session_, "org.gnome.Mutter.RemoteDesktop.Session",
                 "NotifyPointerMotionAbsolute",
                 g_variant_new("(sdd)", stream_.c_str(), static_cast<double>(x + dx) + 0.5,
                               static_cast<double>(y) + 0.5)))
      g_variant_unref(reply);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
}

void TMutter::Click() {
  // Pressed, then released, each followed by 30 ms; the button code is the same kLeftButton the
  // virtual pointer sends.
  for (const gboolean pressed : {gboolean{TRUE}, gboolean{FALSE}}) {
    if (GVariant *reply = Call(connection_, kRemoteDesktop, session_,
                               "org.gnome.Mutter.RemoteDesktop.Session", "NotifyPointerButton",
                               g_variant_new("(ib)", static_cast<gint32>(kLeftButton), pressed)))
      g_variant_unref(reply);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
}

} // namespace qtest
