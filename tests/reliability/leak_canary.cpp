// Leak canary for the sanitizers: the toolkit's font caches must pass, a leak of ours must not.
//
// It opens a window with text (so FLTK, Xft and fontconfig build their process-lifetime caches)
// and then, from a callback that FLTK's event loop runs, loses one block of 77 bytes. Under the
// stage's suppressions LeakSanitizer must report exactly that block, with this file in its stack.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Window.H>

namespace {

void *volatile g_lost = nullptr;

void LoseABlock(void *window) {
  g_lost = new char[77];
  g_lost = nullptr; // the only pointer to it is gone
  static_cast<Fl_Window *>(window)->hide();
}

} // namespace

int main() {
  Fl_Window window(200, 80, "Leak canary");
  Fl_Box label(10, 10, 180, 60, "Fonts load here");
  label.labelfont(FL_HELVETICA_BOLD);
  window.end();
  window.show();
  Fl::add_timeout(0.2, LoseABlock, &window);
  return Fl::run();
}
