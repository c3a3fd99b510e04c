// Everything the game does differently on FLTK 1.3 and FLTK 1.4, behind one set of calls.
//
// FLTK 1.3 (Debian 12) is an X11 toolkit at one density: the scale is always 1. FLTK 1.4
// (Debian 13) scales every window by the desktop's factor (Xft.dpi and the desktop's settings on
// X11, the output's scale on Wayland) and is a native Wayland client when a Wayland session is
// there. Only toolkit.cpp looks at the version.
#pragma once

class Fl_RGB_Image;
class Fl_Window;

namespace toolkit {

// False when a limit on the address space (ulimit -v) leaves the toolkit less room than it needs
// to start and show the window. Neither toolkit survives an allocation it cannot make (a null
// pointer used, or GLib aborting), so the game says it is out of memory before it begins instead.
bool RoomToStart();

// Opens the connection to the desktop: a Wayland compositor or an X server. When there is
// neither, says so in one line on standard error and ends the process with status 1.
void OpenDisplay();

// The game's first window is on the screen: what the toolkit needed only to start is put away
// (the decorations' folder given to libdecor, which programs the game starts must not inherit).
void WindowShown();

// True when the game is an X11 client (always on FLTK 1.3; on FLTK 1.4 when it did not find a
// Wayland compositor).
bool OnX11();

// Readies the desktop's scale for a window of w x h layout units, before it is shown: turns off
// FLTK's zoom keys (the keyboard does nothing in the game) and, where the window at the desktop's
// factor would not fit a screen's work area, lowers that screen's factor until it does.
void PrepareScale(int w, int h);

// Fits the window to the screens again whenever they change while the game runs (a resolution or
// a monitor changed, an output's scale set to 200 %): the fitting of PrepareScale, from each
// screen's factor as the desktop gave it at the start, so the whole window stays reachable and
// takes its full size again once there is room. Then calls `changed`. FLTK tells of each change
// (an event, no timer); FLTK 1.3 cannot scale, and nothing happens there.
void FollowScreens(int w, int h, void (*changed)());

// The desktop's double-click time in milliseconds, as the player set it: on X11 the desktop's
// settings daemon publishes it (XSETTINGS "Net/DoubleClickTime"), read afresh on each call. 400,
// X11's usual time and GTK's and Qt's default, where none is published and on Wayland, which has
// no such setting for a client to read; a published time is kept within 100..1000.
int DoubleClickMs();

// The factor from layout units to device pixels for the screen the window is on (1 on FLTK 1.3).
float Scale(Fl_Window *window);

// Device pixels for a length in layout units at a scale factor. A whole number of pixels, never 0
// for a length that is not, so that a picture decoded at this size covers its box exactly.
int DevicePixels(int units, float scale);

// Has the picture drawn into w x h layout units whatever its pixel size, so that one decoded at
// device size is drawn pixel for pixel. (FLTK 1.3 always draws it at its pixel size.)
void DrawAtLayoutSize(Fl_RGB_Image *picture, int w, int h);

} // namespace toolkit
