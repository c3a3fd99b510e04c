// Test support for the game as a Wayland client: sway, swaymsg and grim run without a shell, and a
// virtual pointer spoken to directly.
#include "tests/wayland_support.h"

#include <fcntl.h>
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

class TJsonReader {
public:
  explicit TJsonReader(const std::string &s) : s_(s) {}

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
    if (Word("true") || Word("false")) {
      v.kind = TJson::TKind::kBool;
      v.flag = c == 't';
      return true;
    }
    if (Word("null"))
      return true;
    const char *start = s_.c_str() + i_;
    char *end = nullptr;
    v.number = std::strtod(start, &end);
    if (end == start)
      return false;
    v.kind = TJson::TKind::kNumber;
    i_ += static_cast<size_t>(end - start);
    return true;
  }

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
      v.items.emplace_back();
      if (!Value(v.items.back(), depth + 1))
        return false;
    } while (Punct(','));
    return Punct(']');
  }
  bool Hex4(unsigned &u) {
    if (i_ + 4 > s_.size())
      return false;
    const std::string digits = s_.substr(i_, 4);
    char *end = nullptr;
    u = static_cast<unsigned>(std::strtoul(digits.c_str(), &end, 16));
    i_ += 4;
    return end == digits.c_str() + 4;
  }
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
  if (!reader.Value(v, 0) || !reader.AtEnd())
    return TJson();
  return v;
}

// ---- Pictures

TImage TImage::Crop(const TRect &r) const {
  TImage out;
  if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > w || r.y + r.h > h)
    return out;
  out.w = r.w;
  out.h = r.h;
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
  if (data.compare(0, 2, "P6") != 0)
    return img;
  i = 2;
  for (int &f : fields) {
    while (i < data.size() &&
           (std::isspace(static_cast<unsigned char>(data[i])) || data[i] == '#')) {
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
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TRun Run(const std::vector<std::string> &args, double seconds) {
  TRun run;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0)
    return run;
  TChild child(args, "/", [&](posix_spawn_file_actions_t *fa) {
    posix_spawn_file_actions_adddup2(fa, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(fa, fds[0]);
  });
  close(fds[1]);
  // Read with a deadline: a compositor that hangs must not hang the test with it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  char buf[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          until - std::chrono::steady_clock::now())
                          .count();
    pollfd p{fds[0], POLLIN, 0};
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
  run.status = child.WaitExit(std::max(left, 0.0));
  return run;
}

std::string FindProgram(const std::string &name) {
  const char *path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string full = (dir.empty() ? "." : dir) + "/" + name;
    if (access(full.c_str(), X_OK) == 0)
      return full;
  }
  return "";
}

// ---- sway

TSway::TSway(int scale) {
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
  chmod(dir.c_str(), 0700);
  const std::string config = dir + "/sway.conf";
  // No wallpaper and no message bar: sway would start programs of its own for them.
  std::ofstream(config) << "xwayland disable\nswaybg_command -\nswaynag_command -\n"
                        << "output HEADLESS-1 mode " << kOutputW * scale << "x" << kOutputH * scale
                        << " scale " << scale << "\n";
  log_ = dir + "/sway.log";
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
        posix_spawn_file_actions_addopen(fa, STDOUT_FILENO, log_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(fa, STDOUT_FILENO, STDERR_FILENO);
      });
  if (!sway_->Started())
    return "sway could not be started";

  const std::string ipc =
      dir + "/sway-ipc." + std::to_string(getuid()) + "." + std::to_string(sway_->Pid()) + ".sock";
  for (int i = 0; i < 200 && sway_->Running(); ++i) {
    std::string socket;
    for (const fs::directory_entry &e : fs::directory_iterator(dir)) {
      const std::string n = e.path().filename().string();
      if (n.rfind("wayland-", 0) == 0 && e.is_socket())
        socket = n;
    }
    if (!socket.empty() && fs::exists(ipc)) {
      setenv("WAYLAND_DISPLAY", socket.c_str(), 1);
      setenv("SWAYSOCK", ipc.c_str(), 1);
      const TJson outputs = TJson::Parse(Msg({"-t", "get_outputs"}).out);
      if (!outputs.items.empty() && outputs.items[0]["scale"].number == scale)
        return "";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::ifstream in(log_);
  std::stringstream text;
  text << in.rdbuf();
  return "sway did not come up with its output at scale " + std::to_string(scale) + "; its log:\n" +
         text.str();
}

TSway::~TSway() {
  if (sway_ && sway_->Running()) {
    kill(sway_->Pid(), SIGTERM);
    sway_->WaitExit(5.0);
  }
}

TRun TSway::Msg(const std::vector<std::string> &args) const {
  std::vector<std::string> all{swaymsg_, "-r"};
  all.insert(all.end(), args.begin(), args.end());
  return Run(all);
}

namespace {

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
  const TJson tree = TJson::Parse(Msg({"-t", "get_tree"}).out);
  const TJson *node = FindApp(tree, appId);
  return node ? *node : TJson();
}

TImage TSway::Grab(const TRect &r) const {
  const std::string where = std::to_string(r.x) + "," + std::to_string(r.y) + " " +
                            std::to_string(r.w) + "x" + std::to_string(r.h);
  const TRun grim = Run({grim_, "-t", "ppm", "-g", where, "-"});
  return grim.Ok() ? ParsePpm(grim.out) : TImage();
}

// ---- The virtual pointer

namespace {

// wlr-virtual-pointer-unstable-v1 as this client speaks it: every request in the protocol's
// order, since a request's place is its opcode. None of the pointer's carries an object.
const wl_interface *kNoTypes[5] = {};
const wl_message kPointerRequests[] = {
    {"motion", "uff", kNoTypes},   {"motion_absolute", "uuuuu", kNoTypes},
    {"button", "uuu", kNoTypes},   {"axis", "uuf", kNoTypes},
    {"frame", "", kNoTypes},       {"axis_source", "u", kNoTypes},
    {"axis_stop", "uu", kNoTypes}, {"axis_discrete", "uufi", kNoTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kPointerInterface = {"zwlr_virtual_pointer_v1", 1, 9,
                                        kPointerRequests,          0, nullptr};
const wl_interface *kCreateTypes[] = {&wl_seat_interface, &kPointerInterface};
const wl_message kManagerRequests[] = {
    {"create_virtual_pointer", "?on", kCreateTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kManagerInterface = {
    "zwlr_virtual_pointer_manager_v1", 1, 2, kManagerRequests, 0, nullptr};
enum : uint32_t { kMotionAbsolute = 1, kButton = 2, kFrame = 4, kPointerDestroy = 8 };
enum : uint32_t { kCreate = 0, kManagerDestroy = 1 };
constexpr uint32_t kLeftButton = 0x110; // BTN_LEFT

void OnGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t) {
  if (std::strcmp(interface, kManagerInterface.name) == 0)
    *static_cast<wl_proxy **>(data) =
        static_cast<wl_proxy *>(wl_registry_bind(registry, name, &kManagerInterface, 1));
}
void OnGlobalRemove(void *, wl_registry *, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

} // namespace

TVirtualPointer::TVirtualPointer() {
  display_ = wl_display_connect(nullptr);
  if (!display_)
    return;
  wl_registry *registry = wl_display_get_registry(display_);
  wl_registry_add_listener(registry, &kRegistryListener, &manager_);
  wl_display_roundtrip(display_);
  wl_registry_destroy(registry);
  if (!manager_)
    return;
  // No seat named: the compositor's default one.
  pointer_ = wl_proxy_marshal_flags(manager_, kCreate, &kPointerInterface, 1, 0, nullptr, nullptr);
  if (wl_display_roundtrip(display_) < 0)
    pointer_ = nullptr;
}

TVirtualPointer::~TVirtualPointer() {
  if (pointer_)
    wl_proxy_marshal_flags(pointer_, kPointerDestroy, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
  if (manager_)
    wl_proxy_marshal_flags(manager_, kManagerDestroy, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
  if (display_) {
    wl_display_flush(display_);
    wl_display_disconnect(display_);
  }
}

unsigned TVirtualPointer::Time() const {
  using namespace std::chrono;
  return static_cast<unsigned>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void TVirtualPointer::Frame() {
  wl_proxy_marshal_flags(pointer_, kFrame, nullptr, 1, 0);
  wl_display_roundtrip(display_); // the compositor has passed it on when this returns
}

void TVirtualPointer::MoveTo(int x, int y, int outW, int outH) {
  if (!pointer_)
    return;
  wl_proxy_marshal_flags(pointer_, kMotionAbsolute, nullptr, 1, 0, Time(), static_cast<uint32_t>(x),
                         static_cast<uint32_t>(y), static_cast<uint32_t>(outW),
                         static_cast<uint32_t>(outH));
  Frame();
}

void TVirtualPointer::Click() {
  if (!pointer_)
    return;
  for (uint32_t state : {1u, 0u}) {
    wl_proxy_marshal_flags(pointer_, kButton, nullptr, 1, 0, Time(), kLeftButton, state);
    Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
}

} // namespace qtest
