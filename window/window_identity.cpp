// The game window's identity on the desktop: the class a taskbar matches and the icon it shows.
#include "window/window_identity.h"

#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xutil.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "game_icon_pixels.h"
#include "window/toolkit.h"

void ShowGameWindow(Fl_Window *window) {
  window->xclass(kWindowClass);
  constexpr int kCount = static_cast<int>(std::size(game_icon::kIcons));
  std::unique_ptr<Fl_RGB_Image> images[kCount];
  const Fl_RGB_Image *list[kCount];
  for (int i = 0; i < kCount; ++i) {
    const game_icon::TIconPixels &icon = game_icon::kIcons[i];
    images[i] = std::make_unique<Fl_RGB_Image>(icon.rgba, icon.side, icon.side, 4);
    list[i] = images[i].get();
  }
  window->icons(list, kCount); // the window keeps copies
  window->show();
  // On Wayland the toolkit gives the shell the class as the window's app_id; there is no X
  // window to correct.
  if (!toolkit::OnX11())
    return;

  // FLTK writes the class part capitalised ("Qorvane"). Its map request is still in Xlib's
  // output buffer at this point, so the corrected hint reaches the X server in the same batch,
  // right behind it, before a window manager can have read the property to manage the window.
  char name[sizeof kWindowClass], cls[sizeof kWindowClass];
  std::copy(std::begin(kWindowClass), std::end(kWindowClass), name);
  std::copy(std::begin(kWindowClass), std::end(kWindowClass), cls);
  XClassHint hint{name, cls};
  XSetClassHint(fl_display, fl_xid(window), &hint);
}
