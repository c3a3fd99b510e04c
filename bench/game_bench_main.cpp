// The game as the benchmark starts it: real start-up and moves, timed and reported to the driver.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Window.H>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench/bench_hooks.h"
#include "tests/probe/window_probe.h"
#include "window/image_loader.h"
#include "window/layout.h"
#include "window/toolkit.h"
#include "window/window_mgr.h"

namespace {

// The round the benchmark plays: the timed move leaves the first room, the other two come back.
constexpr char kLeaveFirstRoom[] = "Continue the adventure...";
constexpr char kToTheFlames[] =
    "Cut a small hole in the side of the box with the knife and look in";
constexpr char kRestart[] = "Restart the story and try again.";

// One line per button, top to bottom: the label's size in pixels, a blank, the label.
std::string ColumnLabels() {
  std::string out;
  for (Fl_Button *b : qtest::ChoiceButtons())
    out += std::to_string(b->labelsize()) + " " + (b->label() ? b->label() : "") + "\n";
  return out;
}

Fl_Button *Labelled(const char *label) {
  if (Fl_Button *b = qtest::ButtonLabelled(label))
    return b;
  bench::Report("error_no_button", 1);
  std::_Exit(2);
}

// Lets FLTK take whatever the server has sent, so a timed press starts from a quiet window.
void Settle() {
  XSync(fl_display, False);
  while (Fl::wait(0) > 0) {
  }
  bench::FlushAndSync();
}

// A press as FLTK delivers it, the deferred deletion of the buttons it removed, and the drawing.
void Press(const char *label) {
  Labelled(label)->do_callback();
  Fl::do_widget_deletion();
  bench::FlushAndSync();
}

// The panel's size in device pixels, the size a room change decodes and fits its picture to.
int PanelDevice(int units) {
  return toolkit::DevicePixels(units, toolkit::Scale(WindowMgr->mainWindow));
}

// How far the illustration panel on screen is from the picture file, in hundredths of a level.
long long PanelDifference(const char *path) {
  using layout::kPanelH;
  using layout::kPanelW;
  const int w = PanelDevice(kPanelW), h = PanelDevice(kPanelH);
  picture::TRgb rgb;
  if (!picture::DecodeJpegFile(path, rgb, w, h))
    return -1;
  const picture::TRgb fitted = picture::CoverFit(rgb, w, h);
  Fl_Box *p = WindowMgr->StoryImgPanel;
  const double d =
      bench::LayoutDifference(WindowMgr->mainWindow, toolkit::Scale(WindowMgr->mainWindow), p->x(),
                              p->y(), kPanelW, kPanelH, fitted.px.data());
  return static_cast<long long>(d * 100);
}

} // namespace

int main() {
  StartGame();
  bench::WaitUntilDrawn(WindowMgr->mainWindow);
  bench::Report("drawn_ns", bench::NowNs());
  bench::Report("drawn_cpu_ns", bench::CpuNs());
  bench::Report("peak_rss_kib", bench::PeakRssKiB());
  bench::ReportScale(WindowMgr->mainWindow);

  // Checks that what was timed really is the first room on screen.
  bench::Report("panel_diff_x100", PanelDifference("data/media/img/brownBox.jpg"));
  bench::ForgetPeakRss();
  bench::Dump("pane1.txt", qtest::PaneText());
  bench::Dump("labels1.txt", ColumnLabels());
  // "size name" of the pane's face, or "none" when the game kept FLTK's default.
  bench::Dump("font.txt", WindowMgr->font >= 0 ? std::to_string(WindowMgr->fontSize) + " " +
                                                     Fl::get_font(WindowMgr->font)
                                               : "none");

  const int moves = bench::EnvInt("QORVANE_BENCH_MOVES", 0);
  for (int i = 0; i < moves; ++i) {
    Settle();
    const long long t0 = bench::NowNs(), c0 = bench::CpuNs();
    Press(kLeaveFirstRoom);
    bench::Report("move_ns", bench::NowNs() - t0);
    bench::Report("move_cpu_ns", bench::CpuNs() - c0);
    if (i == 0) {
      bench::Report("move_panel_diff_x100", PanelDifference("data/media/img/paperNote.jpg"));
      bench::Dump("pane17.txt", qtest::PaneText());
      bench::Dump("labels17.txt", ColumnLabels());
      bench::ForgetPeakRss();
    }
    Press(kToTheFlames);
    Press(kRestart);
  }
  bench::Report("moves_peak_rss_kib", bench::PeakRssKiB());
  // A room change's picture work (window_mgr's ChangeStoryImage), on every plate.
  const int w = PanelDevice(layout::kPanelW), h = PanelDevice(layout::kPanelH);
  bench::TimePlates(bench::EnvInt("QORVANE_BENCH_PLATES", 0), [w, h](const std::string &path) {
    picture::TRgb decoded;
    if (!picture::DecodeJpegFile(path, decoded, w, h))
      std::_Exit(5);
    const picture::TRgb fitted = picture::CoverFit(decoded, w, h);
    if (fitted.w != w || fitted.h != h)
      std::_Exit(5);
  });
  bench::Report("done", 1);
  if (bench::EnvInt("QORVANE_BENCH_STAY", 0))
    RunGame();
  return 0;
}
