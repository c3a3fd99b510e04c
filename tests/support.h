// Test support: starts the real game in this process, in its real window under Xvfb or with the
// recording front end, and drives it.
#pragma once

#include <FL/Fl_Button.H>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/probe/files.h"
#include "tests/probe/headless.h"
#include "tests/probe/window_probe.h"

namespace qtest {

// Built with AddressSanitizer, whose shadow memory takes terabytes of address space: a limit on
// the address space (ulimit -v) means nothing there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// Runs the game's start-up (window, managers, first room) and waits until it is drawn.
void StartGameAndShow();
// Lets FLTK handle whatever the X server has sent, until nothing is pending. Without a display
// it only finishes the deletions of removed buttons.
void Pump(double seconds = 0.05);

// Sets the player down in a room without walking there: the room's text, picture and buttons
// as a move shows them, but no entrance trigger fires and the pane gets no leading newlines.
void PutPlayerIn(uint16_t room);

// The first record of a registry with this id (rooms, triggers, entities, choices), or null.
template <class T> T *WithId(long long id) {
  for (T *r : T::Walk())
    if (r->id == id)
      return r;
  return nullptr;
}

// Presses a button the way FLTK does on a mouse release: through its callback.
void Press(Fl_Button *b);
// Presses it with the real pointer: an XTest move, press and release over its centre (a single
// click, never the second of a double click), with mouse button 1 unless another is given.
void Click(Fl_Button *b, unsigned mouseButton = 1);
// Sends a real key press and release (an X keysym) to the window.
void Key(unsigned long keysym);
// Top line of the story pane (1 when the first line is in view).
int PaneTopLine();

// How a test picture is stored. Chroma is never subsampled, so flat fields come back exactly.
struct TJpegForm {
  int quality = 100;
  // 0: baseline; 1: libjpeg's standard progressive script; more: that many scans, the DC first
  // and then each component's 63 AC coefficients in bands as even as they can be (scans - 1 a
  // multiple of the components), or with fewer scans than that, one each for the first
  // components and none for the rest.
  int scans = 0;
  // Four inks instead of RGB, as print and photo tools write them: stored as CMYK or YCCK, and
  // with an Adobe marker (inks inverted, as those tools do) or without one.
  enum class TInks { kNone, kCmykAdobe, kYcckAdobe, kCmykPlain } inks = TInks::kNone;
};

// Writes a JPEG file of w x h; fn gives each pixel's RGB, or its four inks (0 = none).
using TColourFn = void (*)(int x, int y, unsigned char *px);
void WriteJpeg(const std::string &path, int w, int h, TColourFn fn, const TJpegForm &form = {});
// Writes a photo-like JPEG of w x h (smooth gradients with fine noise, which compresses like a
// real photo) and returns its path.
std::string WritePhoto(const std::string &path, int w, int h, const TJpegForm &form = {90});

// A fresh temporary directory, removed with everything in it when the object dies.
class TTempDir {
public:
  TTempDir();
  ~TTempDir();
  const std::string &Path() const { return path_; }

private:
  std::string path_;
};

} // namespace qtest
