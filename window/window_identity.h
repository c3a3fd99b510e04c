// The game window's identity on the desktop: the class a taskbar matches and the icon it shows.
#pragma once

class Fl_Window;

// Both parts of the window's WM_CLASS; the menu entry's StartupWMClass names the same.
inline constexpr char kWindowClass[] = "qorvane";

// Shows a top-level window of the game with its class and its icons (16 to 64 pixels).
void ShowGameWindow(Fl_Window *window);
