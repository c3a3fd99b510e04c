// The differences between FLTK 1.3 and FLTK 1.4: display, scale factor and picture drawing.
#include "window/toolkit.h"

#include <FL/Fl.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Window.H>
#include <FL/platform.H>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#if FL_API_VERSION >= 10400
#define QORVANE_FLTK_SCALES 1
#else
#define QORVANE_FLTK_SCALES 0
#endif

namespace toolkit {
namespace {

const char *EnvOrUnset(const char *name) {
  const char *value = std::getenv(name);
  return value ? value : "(unset)";
}

// FLTK reports a display it cannot open through Fl::fatal, with its own wording; the player
// gets one line that says which desktops were tried.
void NoDisplay(const char *, ...) {
#if QORVANE_FLTK_SCALES
  std::fprintf(stderr,
               "qorvane: no desktop to open the window on: no Wayland compositor "
               "(WAYLAND_DISPLAY=%s) and no X display (DISPLAY=%s)\n",
               EnvOrUnset("WAYLAND_DISPLAY"), EnvOrUnset("DISPLAY"));
#else
  std::fprintf(stderr, "qorvane: no desktop to open the window on: no X display (DISPLAY=%s)\n",
               EnvOrUnset("DISPLAY"));
#endif
  std::fflush(stderr);
  std::exit(1);
}

} // namespace

void OpenDisplay() {
  void (*fatal)(const char *, ...) = Fl::fatal;
  Fl::fatal = NoDisplay;
  fl_open_display();
  Fl::fatal = fatal;
}

#if QORVANE_FLTK_SCALES

bool OnX11() {
  return fl_x11_display() != nullptr;
}

// Below half size the story's text is too small to read; only a screen too small for the window
// at half size takes it lower.
constexpr float kMinScale = 0.5f;

void PrepareScale(int w, int h) {
  Fl::keyboard_screen_scaling(0);
  for (int n = 0; n < Fl::screen_count(); ++n) {
    // FLTK takes the factor from the desktop and FLTK_SCALING_FACTOR with few checks: a huge
    // one makes a window the X server refuses.
    float scale = Fl::screen_scale(n);
    if (!std::isfinite(scale) || scale <= 0.0f)
      scale = 1.0f;
    scale = std::max(scale, kMinScale);
    // At factor 1 the work area comes in the screen's own pixels (logical ones on Wayland).
    Fl::screen_scale(n, 1.0f);
    int x, y, areaW, areaH;
    Fl::screen_work_area(x, y, areaW, areaH, n);
    if (areaW > 0 && areaH > 0)
      scale = std::min({scale, static_cast<float>(areaW) / w, static_cast<float>(areaH) / h});
    Fl::screen_scale(n, scale);
  }
}

float Scale(Fl_Window *window) {
  float scale = Fl::screen_scale(window ? window->screen_num() : 0);
  if (!(scale > 0.0f && std::isfinite(scale)))
    scale = 1.0f;
#ifdef FLTK_USE_WAYLAND
  // On Wayland FLTK's factor is only its own; the output's scale comes on top, as the buffer's.
  if (window && window->shown() && fl_wl_display())
    scale *= static_cast<float>(fl_wl_buffer_scale(window));
#endif
  return scale;
}

void DrawAtLayoutSize(Fl_RGB_Image *picture, int w, int h) {
  picture->scale(w, h, 0, 1);
}

#else // FLTK 1.3: X11 at one density

bool OnX11() {
  return true;
}

void PrepareScale(int, int) {}

float Scale(Fl_Window *) {
  return 1.0f;
}

void DrawAtLayoutSize(Fl_RGB_Image *, int, int) {}

#endif

int DevicePixels(int units, float scale) {
  if (units <= 0)
    return 0;
  return std::max(1, static_cast<int>(std::lround(units * static_cast<double>(scale))));
}

} // namespace toolkit
