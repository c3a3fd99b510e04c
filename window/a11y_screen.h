// What a screen reader is told about the window: one picture of the screen, handed from the game
// to the accessibility module, which the game loads only when the desktop asks for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace a11y {

// A box in device pixels, relative to the window's top left corner.
struct TBox {
  int x = 0, y = 0, w = 0, h = 0;
};

// A button on the screen. Its id is never given to another button, so a press aimed at a button
// that has gone since finds nothing.
struct TButton {
  uint32_t id = 0;
  std::string label;
  TBox box;
};

struct TScreen {
  std::string title;
  // The window on the screen, in device pixels. Its corner is only known on X11; elsewhere it is
  // 0,0 and every position is relative to the window.
  TBox window;
  bool screenCoords = false;
  // The passage as the pane holds it (UTF-8), with one box per character (not per byte) and the
  // character offset of the start of each line as the pane wraps it.
  std::string passage;
  std::vector<TBox> chars;
  std::vector<int> lineStarts;
  TBox pane;
  // Counts the moves (and the opening): when it changes, what the pane has newly shown is read
  // out without the player asking.
  uint32_t moves = 0;
  std::string picture; // what the plate shows, in a sentence or two
  TBox panel;
  // The choices from top to bottom, then the two fixed buttons.
  std::vector<TButton> buttons;
};

// What the game hands the module: a descriptor the module writes the id of each pressed button
// to, as a uint32_t; the game reads it from its event loop and presses that button there.
struct THost {
  int pressFd = -1;
};
// Written to the press descriptor instead of a button id when the accessibility bus has gone:
// the game then waits for the desktop's next one and has the module start again on it.
inline constexpr uint32_t kBusLost = UINT32_MAX;

// What the module hands back. show() copies the screen and returns at once: the module never
// makes the game wait, whatever the desktop's accessibility services do.
struct TModule {
  void (*show)(const TScreen &screen);
  void (*restart)(); // after kBusLost, once the desktop has an accessibility bus again
};

using TStart = const TModule *(*)(const THost &host, uint32_t version);
// Raised whenever TScreen, THost or TModule change shape: a module of another build is refused.
inline constexpr uint32_t kModuleVersion = 1;
inline constexpr char kStartSymbol[] = "qorvane_a11y_start";
inline constexpr char kModuleFile[] = "qorvane-a11y.so";

} // namespace a11y
