// Test support: start-up, event pumping, pointer and key input through XTest, pixel reads.
#include "tests/support.h"

#include <FL/Fl.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <jpeglib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/app.h"
#include "story/story_mgr.h"
#include "tests/probe/process.h"
#include "window/window_mgr.h"
#include "world/entity.h"
#include "world/room.h"

namespace qtest {

void Pump(double seconds) {
  // Without an X connection there is nothing to read or wait on, so the call only finishes FLTK's
  // deferred widget deletions and returns at once, whatever the duration.
  if (!fl_display) {
    Fl::do_widget_deletion();
    return;
  }
  // The loop body runs at least once, so Pump(0.0) still makes one pass: XSync sends every queued
  // request and waits for the server's replies, then Fl::wait(0.01) handles the events that came
  // back.
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  do {
    if (fl_display)
      XSync(fl_display, False);
    Fl::wait(0.01);
  } while (std::chrono::steady_clock::now() < until);
  // The flush draws what the last pass damaged, and the XSync after it makes sure those drawing
  // requests have reached the server before a test reads pixels or sends input.
  Fl::flush();
  if (fl_display)
    XSync(fl_display, False);
}

void StartGameAndShow() {
  StartGame();
  // Wait for the window to be mapped and exposed.
  for (int i = 0; i < 200 && !WindowMgr->mainWindow->visible(); ++i)
    Pump(0.01);
  // The wait above stops after 200 passes of at least 0.01 s, about 2 s, without failing; this
  // last pump handles what mapping and exposing left pending.
  Pump(0.1);
}

void PutPlayerIn(uint16_t room) {
  // The current room is set before the room is displayed and its hints and choices are built, so
  // any of these calls that reads it sees the new room.
  App->currentRm = room;
  RoomMgr->displayRoom("", room);
  WindowMgr->Window_Main_Clear_Choice_Btns();
  EntityMgr->getHints(room);
  StoryMgr->GetChoices(room);
  Pump(0.0);
}

void Press(Fl_Button *b) {
  if (!b)
    throw std::runtime_error("no such button to press");
  // The callback runs directly, with no pointer event, so FLTK's own checks on the pointer's
  // position are skipped.
  b->do_callback();
  Pump(0.0);
}

static void MovePointerTo(int wx, int wy) {
  Fl_Window *win = WindowMgr->mainWindow;
  // Screen -1 tells XTest to use the current screen; the window-relative point becomes a root
  // position by adding the window's root origin.
  XTestFakeMotionEvent(fl_display, -1, win->x_root() + wx, win->y_root() + wy, CurrentTime);
  XSync(fl_display, False);
  Pump(0.02);
}

void Click(Fl_Button *b, unsigned mouseButton) {
  if (!b)
    throw std::runtime_error("no such button to click");
  // Consecutive clicks land 4 pixels apart, so FLTK never pairs two of them into a double click
  // (which the game takes as one press).
  static int nudge = 0;
  // nudge flips between 4 and 0, so the pointer lands at the centre + 2 on one click and the
  // centre - 2 on the next.
  nudge = 4 - nudge;
  MovePointerTo(b->x() + b->w() / 2 + nudge - 2, b->y() + b->h() / 2);
  // Press and release are separate XTest events with a pump between them, so FLTK sees a push and
  // then a release as from a real mouse.
  XTestFakeButtonEvent(fl_display, mouseButton, True, CurrentTime);
  XSync(fl_display, False);
  Pump(0.02);
  XTestFakeButtonEvent(fl_display, mouseButton, False, CurrentTime);
  XSync(fl_display, False);
  Pump(0.05);
}

void Key(unsigned long keysym) {
  // Keyboard focus follows the pointer without a window manager: keep it over the window.
  PointAndKey(fl_display, fl_xid(WindowMgr->mainWindow), WindowMgr->mainWindow->w() / 2 + 10, 290,
              keysym);
  Pump(0.05);
}

static Fl_Scrollbar *PaneScrollbar() {
  Fl_Text_Display *d = WindowMgr->storyText;
  for (int i = 0; i < d->children(); ++i) {
    // Fl_Text_Display keeps its scrollbars among its children; the cast passes over other widgets
    // and the type test over the horizontal scrollbar.
    auto *sb = dynamic_cast<Fl_Scrollbar *>(d->child(i));
    if (sb && sb->type() == FL_VERTICAL)
      return sb;
  }
  return nullptr;
}

int PaneTopLine() {
  Pump(0.0);
  Fl_Scrollbar *sb = PaneScrollbar();
  // -1 when the pane has no vertical scrollbar among its children.
  return sb ? static_cast<int>(sb->value()) : -1;
}

void WriteJpeg(const std::string &path, int w, int h, TColourFn fn, const TJpegForm &form) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f)
    throw std::runtime_error("cannot write " + path);
  using TInks = TJpegForm::TInks;
  const bool inks = form.inks != TInks::kNone;
  const bool inverted = form.inks == TInks::kCmykAdobe || form.inks == TInks::kYcckAdobe;
  const int channels = inks ? 4 : 3;
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  // jpeg_std_error installs libjpeg's default handler, which reports an error and exits the
  // process instead of returning to this code.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = w;
  c.image_height = h;
  c.input_components = channels;
  // The input colour space has to be set before jpeg_set_defaults, which derives the other
  // defaults from it.
  c.in_color_space = inks ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&c);
  if (inks) {
    jpeg_set_colorspace(&c, form.inks == TInks::kYcckAdobe ? JCS_YCCK : JCS_CMYK);
    // With the Adobe marker the stored inks are inverted, which the row loop below does to each
    // sample fn gives.
    c.write_Adobe_marker = inverted;
  }
  jpeg_set_quality(&c, form.quality, TRUE);
  // Every component gets 1x1 sampling, set after the colour space, because choosing a colour space
  // sets sampling factors of its own.
  for (int i = 0; i < c.num_components; ++i)
    c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
  std::vector<jpeg_scan_info> script;
  if (form.scans == 1) {
    jpeg_simple_progression(&c);
  } else if (form.scans > 1) {
    // The first scan holds every component's DC coefficients; its fields left at zero mean no
    // successive approximation.
    jpeg_scan_info dc{};
    dc.comps_in_scan = c.num_components;
    for (int i = 0; i < c.num_components; ++i)
      dc.component_index[i] = i;
    script.push_back(dc);
    // Fewer AC scans than components: the first components' coefficients in one scan each, the
    // others' left out. Otherwise each component's 63 in bands as even as they can be.
    const int acScans = form.scans - 1;
    // Example, 3 components and scans = 7: six AC scans, two bands each, 1..31 and 32..63; with
    // scans = 3, bands is 1 and only components 0 and 1 get a scan of 1..63.
    const int bands = std::max(1, acScans / c.num_components);
    for (int comp = 0; comp < std::min(c.num_components, acScans); ++comp)
      for (int b = 0; b < bands; ++b) {
        jpeg_scan_info ac{};
        ac.comps_in_scan = 1;
        ac.component_index[0] = comp;
        ac.Ss = 1 + 63 * b / bands;
        ac.Se = 63 * (b + 1) / bands;
        script.push_back(ac);
      }
    // libjpeg reads the script through this pointer, so the vector must stay unchanged until
    // compression ends.
    c.scan_info = script.data();
    c.num_scans = static_cast<int>(script.size());
  }
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(w) * channels);
  while (c.next_scanline < c.image_height) {
    for (int x = 0; x < w; ++x) {
      unsigned char *px = &row[static_cast<size_t>(x) * channels];
      // fn fills one pixel of the current row, with next_scanline as y; rows go to libjpeg one at
      // a time.
      fn(x, static_cast<int>(c.next_scanline), px);
      if (inverted)
        for (int k = 0; k < channels; ++k)
          px[k] = static_cast<unsigned char>(255 - px[k]);
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(f);
}

namespace {
int gPhotoW = 0, gPhotoH = 0;
void Photo(int x, int y, unsigned char *rgb) {
  // n is a noise value of 0..15 mixed from x and y; a gradient of at most 239 plus 15 gives 254,
  // so no channel wraps.
  const int n = static_cast<int>(
      ((static_cast<unsigned>(x) * 73856093u) ^ (static_cast<unsigned>(y) * 19349663u)) >> 7 & 15u);
  rgb[0] = static_cast<unsigned char>(x * 240 / gPhotoW + n);
  rgb[1] = static_cast<unsigned char>(y * 240 / gPhotoH + n);
  rgb[2] = static_cast<unsigned char>(90 + n);
}
} // namespace

std::string WritePhoto(const std::string &path, int w, int h, const TJpegForm &form) {
  // Photo is a plain function pointer with no context, so the size it scales by goes through these
  // globals, which must be set before WriteJpeg calls it.
  gPhotoW = w;
  gPhotoH = h;
  WriteJpeg(path, w, h, Photo, form);
  return path;
}

TTempDir::TTempDir() {
  char tmpl[] = "/tmp/qorvane-test-XXXXXX";
  // mkdtemp creates the directory and writes its name into tmpl in place of the Xs.
  path_ = mkdtemp(tmpl);
}

TTempDir::~TTempDir() {
  std::error_code ec;
  // The error_code overload keeps removal failures from throwing out of the destructor; they are
  // ignored.
  std::filesystem::remove_all(path_, ec);
}

} // namespace qtest
