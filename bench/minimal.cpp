// The yardstick: the game's window with the same widgets and pictures but no engine behind it.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_hooks.h"
#include "bench/panel_jpeg.h"
#include "window/layout.h"
#include "window/toolkit.h"

// Run by the driver it shows the texts, labels and font the game showed (passed in the
// environment); run alone it shows a filler text of about the length of the first room.
namespace {

constexpr char kFirstPicture[] = "data/media/img/brownBox.jpg";
constexpr char kSecondPicture[] = "data/media/img/paperNote.jpg";

struct TScreen {
  std::string text;
  const char *picture;
  std::vector<std::string> labels;
};

TScreen gScreens[2];
int gShown = 0;

Fl_Double_Window *gWin = nullptr;
Fl_Text_Buffer *gBuffer = nullptr;
Fl_Text_Display *gPane = nullptr;
Fl_Box *gPanel = nullptr;
Fl_RGB_Image *gPicture = nullptr;
std::vector<Fl_Button *> gColumn;

// The panel's size in device pixels at the window's factor.
int PanelDeviceW() {
  return toolkit::DevicePixels(layout::kPanelW, toolkit::Scale(gWin));
}
int PanelDeviceH() {
  return toolkit::DevicePixels(layout::kPanelH, toolkit::Scale(gWin));
}

// A plain libjpeg decode at the panel's device size into an FLTK image drawn into the panel's
// layout size, as the game shows its plates.
Fl_RGB_Image *LoadPicture(const char *path) {
  const int w = PanelDeviceW(), h = PanelDeviceH();
  auto *img = new Fl_RGB_Image(bench::DecodeForPanel(path, w, h), w, h, 3);
  img->alloc_array = 1;
  toolkit::DrawAtLayoutSize(img, layout::kPanelW, layout::kPanelH);
  return img;
}

void Press(Fl_Widget *, void *);

void Show(int screen) {
  const TScreen &s = gScreens[screen];
  gShown = screen;
  gBuffer->text(s.text.c_str());
  gPane->insert_position(0);
  gPane->scroll(1, 0);

  Fl_RGB_Image *img = LoadPicture(s.picture);
  gPanel->image(img);
  delete gPicture;
  gPicture = img;
  gPanel->redraw();

  for (Fl_Button *b : gColumn) {
    b->hide();
    gWin->remove(b);
    Fl::delete_widget(b);
  }
  gColumn.clear();
  gWin->begin();
  int y = layout::kChoiceTop;
  for (const std::string &line : s.labels) {
    // "size label", as the game showed it.
    const size_t blank = line.find(' ');
    auto *b = new Fl_Button(layout::kChoiceX, y, layout::kChoiceW, layout::kBtnH);
    b->copy_label(line.c_str() + blank + 1);
    b->labelsize(std::atoi(line.c_str()));
    b->align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE | FL_ALIGN_WRAP | FL_ALIGN_CLIP);
    b->clear_visible_focus();
    b->callback(Press);
    gColumn.push_back(b);
    y += layout::kBtnStep;
  }
  gWin->end();
  gWin->redraw();
}

void Press(Fl_Widget *, void *) {
  Show(1 - gShown);
}

std::string Filler(size_t length) {
  const std::string words = "  The parcel sits on the mat and waits for someone to open it. ";
  std::string out;
  while (out.size() < length)
    out += words;
  out.resize(length);
  return out;
}

} // namespace

int main() {
  gScreens[0] = {bench::EnvText("QORVANE_BENCH_PANE1"), kFirstPicture,
                 bench::EnvLines("QORVANE_BENCH_LABELS1")};
  gScreens[1] = {bench::EnvText("QORVANE_BENCH_PANE17"), kSecondPicture,
                 bench::EnvLines("QORVANE_BENCH_LABELS17")};
  if (gScreens[0].text.empty())
    gScreens[0] = {Filler(3400), kFirstPicture, {"14 Continue the adventure..."}};
  if (gScreens[1].text.empty())
    gScreens[1] = {Filler(2600), kSecondPicture, {"14 One", "14 Two", "14 Three"}};
  std::string font = bench::EnvText("QORVANE_BENCH_FONT");
  if (font.empty())
    font = "13  DejaVu Sans";

  // The game's own steps before its window: the display, then the factor it is drawn at.
  toolkit::OpenDisplay();
  toolkit::PrepareScale(layout::kWindowW, layout::kWindowH);
  gWin = new Fl_Double_Window(0, 0, layout::kWindowW, layout::kWindowH, "Minimal");
  gBuffer = new Fl_Text_Buffer();
  gPane = new Fl_Text_Display(4, 4, 396, 596);
  gPane->buffer(gBuffer);
  gPane->wrap_mode(Fl_Text_Display::WRAP_AT_BOUNDS, 0);
  // "size name" as the game chose it; "none": the game found no face and kept FLTK's default.
  if (font != "none") {
    const size_t blank = font.find(' ');
    Fl::set_font(FL_FREE_FONT, font.c_str() + blank + 1);
    gPane->textfont(FL_FREE_FONT);
    gPane->textsize(std::atoi(font.c_str()));
  }
  gPanel = new Fl_Box(layout::kPanelX, layout::kPanelY, layout::kPanelW, layout::kPanelH);
  gPanel->box(FL_NO_BOX);
  auto *visit = new Fl_Button(layout::kVisitUrlX, layout::kFixedY, layout::kFixedW, layout::kBtnH,
                              "Visit our web site");
  auto *help = new Fl_Button(layout::kInstructionsX, layout::kFixedY, layout::kFixedW,
                             layout::kBtnH, "Instructions");
  for (Fl_Button *b : {visit, help}) {
    b->align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE | FL_ALIGN_WRAP | FL_ALIGN_CLIP);
    b->clear_visible_focus();
  }
  Show(0);
  gWin->show();

  if (bench::EnvInt("QORVANE_BENCH_FD", -1) < 0)
    return Fl::run();

  bench::WaitUntilDrawn(gWin);
  bench::Report("drawn_ns", bench::NowNs());
  bench::Report("drawn_cpu_ns", bench::CpuNs());
  bench::Report("peak_rss_kib", bench::PeakRssKiB());
  bench::ReportScale(gWin);
  const float scale = toolkit::Scale(gWin);
  bench::Report(
      "panel_diff_x100",
      static_cast<long long>(100 * bench::LayoutDifference(gWin, scale, layout::kPanelX,
                                                           layout::kPanelY, layout::kPanelW,
                                                           layout::kPanelH, gPicture->array)));
  bench::ForgetPeakRss();
  const int moves = bench::EnvInt("QORVANE_BENCH_MOVES", 0);
  for (int i = 0; i < moves; ++i) {
    XSync(fl_display, False);
    while (Fl::wait(0) > 0) {
    }
    bench::FlushAndSync();
    const long long t0 = bench::NowNs(), c0 = bench::CpuNs();
    gColumn.front()->do_callback();
    Fl::do_widget_deletion();
    bench::FlushAndSync();
    bench::Report("move_ns", bench::NowNs() - t0);
    bench::Report("move_cpu_ns", bench::CpuNs() - c0);
    if (i == 0) {
      bench::Report(
          "move_panel_diff_x100",
          static_cast<long long>(100 * bench::LayoutDifference(gWin, scale, layout::kPanelX,
                                                               layout::kPanelY, layout::kPanelW,
                                                               layout::kPanelH, gPicture->array)));
      bench::ForgetPeakRss();
    }
    // Back to the first screen, untimed, for the next round.
    gColumn.front()->do_callback();
    Fl::do_widget_deletion();
    bench::FlushAndSync();
  }
  bench::Report("moves_peak_rss_kib", bench::PeakRssKiB());
  // The same picture work as a room change, on every plate, without the window.
  const int w = PanelDeviceW(), h = PanelDeviceH();
  bench::TimePlates(bench::EnvInt("QORVANE_BENCH_PLATES", 0), [w, h](const std::string &path) {
    delete[] bench::DecodeForPanel(path.c_str(), w, h);
  });
  bench::Report("done", 1);
  if (bench::EnvInt("QORVANE_BENCH_STAY", 0))
    return Fl::run();
  return 0;
}
