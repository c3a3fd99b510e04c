// Test support for the game as a Wayland client: a headless sway or mutter of the test's own, its
// window tree or screen cast, screen grabs and a pointer that clicks.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/probe/process.h"
#include "tests/support.h"

struct wl_display;
struct wl_proxy;
typedef struct _GDBusConnection GDBusConnection;

namespace qtest {

// A JSON value, as swaymsg prints them.
struct TJson {
  enum class TKind { kNull, kBool, kNumber, kString, kArray, kObject };
  TKind kind = TKind::kNull;
  bool flag = false;
  double number = 0;
  std::string text;
  std::vector<TJson> items;
  std::vector<std::pair<std::string, TJson>> members;

  // An object's member, or a null value.
  const TJson &operator[](const std::string &key) const;
  int Int() const { return static_cast<int>(number); }
  // A null value when the text is not one whole JSON value.
  static TJson Parse(const std::string &text);
};

struct TRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// RGB bytes, row by row.
struct TImage {
  int w = 0, h = 0;
  std::vector<unsigned char> px;
  const unsigned char *At(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 3]; }
  TImage Crop(const TRect &r) const;
};

// A program run to its end: its wait status (-1 when it did not end in time) and its stdout.
struct TRun {
  int status = -1;
  std::string out;
  bool Ok() const;
};
TRun Run(const std::vector<std::string> &args, double seconds = 20.0);
// The program's path as found in PATH, or "" when there is none.
std::string FindProgram(const std::string &name);

// sway on its headless back end, with one output of kOutputW x kOutputH logical pixels at a whole
// scale, no XWayland and a runtime folder of its own. While it lives the environment points the
// process's children at it (WAYLAND_DISPLAY, SWAYSOCK) and DISPLAY is unset, so nothing falls
// back to an X server.
class TSway {
public:
  static constexpr int kOutputW = 1280, kOutputH = 800;
  explicit TSway(int scale);
  ~TSway();
  TSway(const TSway &) = delete;
  TSway &operator=(const TSway &) = delete;

  // Empty once the compositor answers; otherwise why it does not, with its log.
  const std::string &Failure() const { return failure_; }
  TRun Msg(const std::vector<std::string> &args) const;
  // The first window in the tree with this app_id, or a null value.
  TJson Window(const std::string &appId) const;
  // The screen within a rectangle of logical pixels, in device pixels; empty on failure.
  TImage Grab(const TRect &r) const;

private:
  std::string Start(int scale);
  TTempDir runtime_;
  std::unique_ptr<TScopedEnv> env_;
  std::unique_ptr<TChild> sway_;
  std::string swaymsg_, grim_, log_, failure_;
};

// A pointer device of the test's own (wlr virtual pointer), on the seat for as long as it lives:
// clients that start meanwhile see a seat with a pointer, as on a desktop with a mouse.
class TVirtualPointer {
public:
  TVirtualPointer();
  ~TVirtualPointer();
  TVirtualPointer(const TVirtualPointer &) = delete;
  TVirtualPointer &operator=(const TVirtualPointer &) = delete;
  bool Ready() const { return pointer_ != nullptr; }
  // To a point in logical pixels of the (single) output, of outW x outH logical pixels.
  void MoveTo(int x, int y, int outW = TSway::kOutputW, int outH = TSway::kOutputH);
  // A press and release of the left button where it is.
  void Click();

private:
  void Frame();
  unsigned Time() const;
  wl_display *display_ = nullptr;
  wl_proxy *manager_ = nullptr;
  wl_proxy *pointer_ = nullptr;
};

// GNOME's compositor, mutter, on its headless back end with one virtual monitor of kOutputW x
// kOutputH logical pixels at a whole scale, as a GNOME session has it: a session bus, PipeWire and
// WirePlumber of its own, in a runtime folder of its own. Mutter draws no title bars: the game's
// comes from libdecor. While it lives the environment points the process's children at it
// (WAYLAND_DISPLAY, DBUS_SESSION_BUS_ADDRESS, XDG_RUNTIME_DIR) and DISPLAY is unset.
//
// The screen is read through mutter's screen cast (one frame of the monitor's PipeWire stream,
// through GStreamer, without the cursor) and the pointer moved and pressed through its remote
// desktop, both in device pixels of the monitor. The remote desktop's pointer joins the seat at
// its first event: the constructor moves it once, to the monitor's bottom right corner, so that
// clients started afterwards find a seat with a pointer.
class TMutter {
public:
  static constexpr int kOutputW = 1280, kOutputH = 800;
  explicit TMutter(int scale);
  ~TMutter();
  TMutter(const TMutter &) = delete;
  TMutter &operator=(const TMutter &) = delete;

  // Empty once the compositor answers with its monitor at the scale; otherwise why not, with the
  // logs.
  const std::string &Failure() const { return failure_; }
  // The whole monitor, in device pixels; empty on failure.
  TImage Grab() const;
  // To a point in device pixels of the monitor.
  void MoveTo(int x, int y);
  // A press and release of the left button where the pointer is.
  void Click();

private:
  std::string Start(int scale);
  std::string SetScale(int scale);
  std::string StartRemoteDesktop();
  std::string Logs() const;
  TTempDir runtime_;
  std::unique_ptr<TScopedEnv> env_;
  std::unique_ptr<TChild> bus_, pipewire_, wireplumber_, mutter_;
  GDBusConnection *connection_ = nullptr;
  std::string gst_, connector_, session_, stream_, failure_;
  unsigned node_ = 0;
  int scale_ = 1;
};

} // namespace qtest
