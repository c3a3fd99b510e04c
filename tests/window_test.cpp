// The window under Xvfb: start-up, layout, story pane, pictures, the choice column and keys.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "app/app.h"
#include "content/codes.h"
#include "story/story_mgr.h"
#include "tests/probe/x_pixels.h"
#include "tests/support.h"
#include "window/layout.h"
#include "window/window_mgr.h"
#include "world/room.h"

using namespace qtest;
using namespace layout;

namespace {

// RGB pixels of a rectangle of the window as drawn on the X server.
std::vector<unsigned char> ReadWindowPixels(int x, int y, int w, int h) {
  Pump(0.05);
  std::vector<unsigned char> out = ReadRgb(fl_display, fl_xid(WindowMgr->mainWindow), x, y, w, h);
  out.resize(static_cast<size_t>(w) * h * 3);
  return out;
}

class WindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(chdir(QORVANE_SOURCE_DIR), 0);
    StartGameAndShow();
  }
};

struct TRect {
  int x, y, w, h;
};

// Scrolls the pane down by some lines, as the player would with the wheel.
void ScrollPaneDown(int lines) {
  WindowMgr->storyText->scroll(lines, 0);
  Pump(0.02);
}

void ExpectRect(const Fl_Widget *w, TRect r, const char *what) {
  ASSERT_NE(w, nullptr) << what;
  EXPECT_EQ(w->x(), r.x) << what;
  EXPECT_EQ(w->y(), r.y) << what;
  EXPECT_EQ(w->w(), r.w) << what;
  EXPECT_EQ(w->h(), r.h) << what;
}

TEST_F(WindowTest, StartupBuildsTheChoiceLayoutInOrder) {
  const char *const *order = StartupOrder();
  const char *expected[] = {"WindowMgr", "TriggerMgr", "StoryMgr", "RoomMgr", "EntityMgr", "App"};
  for (int i = 0; i < 6; ++i)
    EXPECT_STREQ(order[i], expected[i]) << "singleton " << i;

  Fl_Window *win = WindowMgr->mainWindow;
  EXPECT_STREQ(kAppTitle, "Qorvane, v1.0");
  EXPECT_STREQ(win->label(), kAppTitle);
  EXPECT_EQ(win->w(), 800);
  EXPECT_EQ(win->h(), 600);
  EXPECT_EQ(win->resizable(), nullptr) << "the window must not be resizable";
  ExpectRect(WindowMgr->storyText, {4, 4, 396, 596}, "story pane");
  ExpectRect(WindowMgr->StoryImgPanel, {404, 4, 384, 264}, "illustration panel");
  ExpectRect(WindowMgr->VisitURLBtn, {404, 544, 192, 28}, "web-site button");
  ExpectRect(WindowMgr->InstructionBtn, {596, 544, 192, 28}, "Instructions button");
  EXPECT_STREQ(WindowMgr->InstructionBtn->label(), "Instructions");
  EXPECT_EQ(WindowMgr->mainCanvas, nullptr);
  EXPECT_EQ(WindowMgr->UserInputText, nullptr) << "the choice layout offers no place to type";
  EXPECT_EQ(WindowMgr->SubmitBtn, nullptr);

  // App's shared state, and no timer ticking in the background.
  EXPECT_EQ(App->currentRm, 1);
  EXPECT_EQ(App->currentSection, 1);
  EXPECT_EQ(App->localPlayerID, 1);
  EXPECT_EQ(App->timer, nullptr);
  EXPECT_EQ(App->storyIntro.substr(0, 2), "\n\n");
  EXPECT_NE(App->basicHelp.find("BASIC INSTRUCTIONS"), std::string::npos);
  EXPECT_EQ(PaneText().find(App->basicHelp), std::string::npos) << "the help is never shown";
}

TEST_F(WindowTest, StoryPaneUsesAnInstalledSansFaceAtTenPoints) {
  ASSERT_GE(WindowMgr->font, 0) << "no sans family found on this machine";
  EXPECT_EQ(WindowMgr->storyText->textfont(), WindowMgr->font);
  EXPECT_EQ(WindowMgr->storyText->textsize(), 13) << "10 pt at 96 dpi is 13 px";
  std::string face = Fl::get_font_name(static_cast<Fl_Font>(WindowMgr->font));
  // FLTK 1.4 reports the name as given, with the leading blank that asks for the plain face.
  if (!face.empty() && face[0] == ' ')
    face.erase(0, 1);
  EXPECT_TRUE(face == "Tahoma" || face == "DejaVu Sans" || face == "Liberation Sans" ||
              face == "Noto Sans" || face == "FreeSans")
      << face;
  // Buttons keep the toolkit's default font.
  EXPECT_EQ(WindowMgr->InstructionBtn->labelfont(), FL_HELVETICA);
  EXPECT_EQ(ChoiceButtons().at(0)->labelfont(), FL_HELVETICA);
}

TEST_F(WindowTest, SetAndAppendJoinTextsAndShowTheTop) {
  std::string longText;
  for (int i = 0; i < 200; ++i)
    longText += "  Line " + std::to_string(i) + " of a long passage.\n";
  WindowMgr->SetStoryArea(longText);
  WindowMgr->AppendStoryArea("A");
  WindowMgr->AppendStoryArea("B");
  EXPECT_EQ(PaneText(), longText + "AB") << "appends add no separators";
  EXPECT_EQ(PaneTopLine(), 1);

  ScrollPaneDown(120);
  ASSERT_GT(PaneTopLine(), 50) << "the pane did not scroll down";
  WindowMgr->AppendStoryArea("C");
  EXPECT_EQ(PaneTopLine(), 1) << "append must scroll back to the top";

  ScrollPaneDown(120);
  WindowMgr->SetStoryArea(longText);
  EXPECT_EQ(PaneTopLine(), 1) << "set must scroll back to the top";
  EXPECT_EQ(WindowMgr->storyText->insert_position(), 0);
}

// A smooth test card: red grows left to right, green top to bottom.
int gCardW = 0, gCardH = 0;
void Card(int x, int y, unsigned char rgb[3]) {
  rgb[0] = static_cast<unsigned char>(std::lround(255.0 * x / (gCardW - 1)));
  rgb[1] = static_cast<unsigned char>(std::lround(255.0 * y / (gCardH - 1)));
  rgb[2] = 90;
}

// Peak address space of the process: a large allocation shows here even before it is touched.
long VmPeakKb() {
  return qtest::StatusKiB("VmPeak");
}

long MaxRssKb() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

std::string WriteScans(const std::string &path, int scans);
// A valid JPEG (baseline 16x16, or progressive 96x64) whose frame header is patched to claim
// another size; each claim has a file of its own.
std::string JpegClaimingSize(const std::string &dir, int w, int h, bool progressive = false) {
  std::string path = dir + "/claim-" + std::to_string(w) + "x" + std::to_string(h) +
                     (progressive ? "-progressive.jpg" : ".jpg");
  gCardW = gCardH = 16;
  if (progressive)
    WriteScans(path, 10);
  else
    WriteJpeg(path, 16, 16, Card);
  std::string bytes = qtest::ReadFile(path);
  const unsigned char frame = progressive ? 0xC2 : 0xC0;
  for (size_t i = 0; i + 8 < bytes.size(); ++i) {
    if (static_cast<unsigned char>(bytes[i]) == 0xFF &&
        static_cast<unsigned char>(bytes[i + 1]) == frame) {
      bytes[i + 5] = static_cast<char>(h >> 8);
      bytes[i + 6] = static_cast<char>(h & 0xFF);
      bytes[i + 7] = static_cast<char>(w >> 8);
      bytes[i + 8] = static_cast<char>(w & 0xFF);
      break;
    }
  }
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// A progressive picture of the 96x64 test card in `scans` scans.
std::string WriteScans(const std::string &path, int scans) {
  gCardW = 96;
  gCardH = 64;
  WriteJpeg(path, gCardW, gCardH, Card, {75, scans});
  return path;
}

TEST_F(WindowTest, BadPicturesFailAndKeepTheOldOne) {
  TTempDir dir;
  const std::string good = dir.Path() + "/good.jpg";
  gCardW = 384;
  gCardH = 264;
  WriteJpeg(good, 384, 264, Card);
  const std::string goodBytes = qtest::ReadFile(good);

  auto write = [&](const std::string &name, const std::string &bytes) {
    std::string p = dir.Path() + "/" + name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  };
  std::string corrupt = goodBytes;
  for (size_t i = corrupt.size() / 2; i < corrupt.size() / 2 + 64; ++i)
    corrupt[i] = static_cast<char>(0xFF ^ i);
  mkdir((dir.Path() + "/folder.jpg").c_str(), 0755);

  // A FIFO with no writer would block a plain open() for good; the socket and the device are
  // neither pictures nor safe to read.
  const std::string fifo = dir.Path() + "/fifo.jpg", sock = dir.Path() + "/socket.jpg";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const int sockFd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sock.c_str());
  ASSERT_EQ(bind(sockFd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
  // A good picture without its end marker, grown to 2 GB of holes.
  const std::string huge = write("huge.jpg", goodBytes.substr(0, goodBytes.size() - 2));
  ASSERT_EQ(truncate(huge.c_str(), 2L * 1024 * 1024 * 1024), 0);

  struct TCase {
    const char *what;
    std::string path;
  };
  std::vector<TCase> cases = {
      {"missing file", dir.Path() + "/nothing-here.jpg"},
      {"zero bytes", write("empty.jpg", "")},
      {"text", write("text.jpg", "this is not a picture\n")},
      {"truncated", write("half.jpg", goodBytes.substr(0, goodBytes.size() / 2))},
      {"only the header", write("head.jpg", goodBytes.substr(0, 200))},
      {"corrupt scan data", write("corrupt.jpg", corrupt)},
      {"a directory", dir.Path() + "/folder.jpg"},
      {"a FIFO", fifo},
      {"a socket", sock},
      {"a device", "/dev/zero"},
      {"2 GB without an end marker", huge},
      {"190 scans", WriteScans(dir.Path() + "/scans.jpg", 190)},
      {"claims 40000x40000", JpegClaimingSize(dir.Path(), 40000, 40000)},
      {"claims 20000x20000", JpegClaimingSize(dir.Path(), 20000, 20000)},
      {"side over 8192", JpegClaimingSize(dir.Path(), 8193, 16)},
      {"claims 5000x5000", JpegClaimingSize(dir.Path(), 5000, 5000)},
      // Its coefficients alone would need 1.2 GB: libjpeg must refuse before allocating them.
      {"progressive, claims 20000x20000", JpegClaimingSize(dir.Path(), 20000, 20000, true)},
      {"progressive, claims 6000x4000", JpegClaimingSize(dir.Path(), 6000, 4000, true)},
      {"zero width", JpegClaimingSize(dir.Path(), 0, 16)},
  };
  // Root reads any file, so the unreadable one only shows its point for other users.
  if (geteuid() != 0) {
    std::string locked = write("locked.jpg", goodBytes);
    chmod(locked.c_str(), 0);
    cases.push_back({"unreadable", locked});
  }

  // Outside the game folder, so the fallback picture is missing too.
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  WindowMgr->ChangeStoryImage(good);
  Fl_Image *shown = WindowMgr->StoryImgPanel->image();
  ASSERT_NE(shown, nullptr);
  const std::vector<unsigned char> before = ReadWindowPixels(kPanelX, kPanelY, kPanelW, kPanelH);
  const long rssBefore = MaxRssKb(), peakBefore = VmPeakKb();
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.what);
    std::string out;
    const auto start = std::chrono::steady_clock::now();
    {
      TStdoutCapture capture;
      WindowMgr->ChangeStoryImage(c.path);
      out = capture.Text();
    }
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0)
        << "a failed load must not keep the window waiting";
    EXPECT_EQ(out, "Unable to load image.\nFile doesn't exist \n");
    EXPECT_EQ(WindowMgr->StoryImg, nullptr);
    EXPECT_EQ(WindowMgr->StoryImgPanel->image(), shown) << "the old picture must stay";
  }
  EXPECT_EQ(ReadWindowPixels(kPanelX, kPanelY, kPanelW, kPanelH), before);
  EXPECT_LT(MaxRssKb() - rssBefore, 64 * 1024) << "a hostile header must not allocate much";
  EXPECT_LT(MaxRssKb(), 200 * 1024) << "peak memory of the whole process";
  EXPECT_LT(VmPeakKb() - peakBefore, 512 * 1024) << "a claimed size was allocated, if untouched";
  close(sockFd);

  // With the fallback picture present only the first line is printed.
  mkdir("data", 0755);
  mkdir("data/media", 0755);
  mkdir("data/media/img", 0755);
  std::ofstream("data/media/img/lake-tahoe384.jpg") << "x";
  TStdoutCapture capture;
  WindowMgr->ChangeStoryImage("missing.jpg");
  EXPECT_EQ(capture.Text(), "Unable to load image.\n");
}

TEST_F(WindowTest, ChoiceColumnHasEightPlaces) {
  WindowMgr->Window_Main_Clear_Choice_Btns();
  EXPECT_EQ(WindowMgr->ChoiceBtnNum, 0);
  EXPECT_TRUE(ChoiceButtons().empty());
  for (int n = 0; n < 8; ++n)
    EXPECT_EQ(
        WindowMgr->Window_Main_Create_Choice_Btn(kInertButton, n, "Choice " + std::to_string(n)),
        n + 1);
  EXPECT_EQ(WindowMgr->Window_Main_Create_Choice_Btn(kInertButton, 8, "Ninth"), 255);
  EXPECT_EQ(WindowMgr->ChoiceBtnNum, 8);
  std::vector<Fl_Button *> buttons = ChoiceButtons();
  ASSERT_EQ(buttons.size(), 8u);
  for (int n = 0; n < 8; ++n) {
    ExpectRect(buttons[n], {kChoiceX, kChoiceTop + kBtnStep * n, kChoiceW, kBtnH}, "choice button");
    EXPECT_EQ(buttons[n]->label(), "Choice " + std::to_string(n));
    EXPECT_EQ(TActionData::At(n)->btnGadgetID, buttons[n]) << "slots fill in creation order";
    EXPECT_EQ(TActionData::At(n)->target, n);
  }
  EXPECT_EQ(buttons[7]->y() + buttons[7]->h(), kChoiceTop + 7 * kBtnStep + kBtnH);

  WindowMgr->Window_Main_Clear_Choice_Btns();
  Pump(0.0);
  EXPECT_EQ(WindowMgr->ChoiceBtnNum, 0);
  EXPECT_EQ(WindowMgr->Window_Main_Create_Choice_Btn(kExamineButton, 42, "First again"), 1);
  EXPECT_EQ(TActionData::At(0)->btnGadgetID, ChoiceButtons().at(0));
  EXPECT_EQ(ChoiceButtons().at(0)->y(), kChoiceTop);
  EXPECT_EQ(TActionData::At(0)->category, 7);
  EXPECT_EQ(TActionData::At(1)->category, 9) << "a free slot keeps its last category";
}

TEST_F(WindowTest, NewButtonFillsTheGapLeftByADeletedOne) {
  WindowMgr->Window_Main_Clear_Choice_Btns();
  for (int n = 0; n < 4; ++n)
    WindowMgr->Window_Main_Create_Choice_Btn(kInertButton, 0, "B" + std::to_string(n));
  Fl_Button *second = ChoiceButtons().at(1);
  WindowMgr->ActionBtnDelete(second);
  Pump(0.0);
  EXPECT_EQ(WindowMgr->ChoiceBtnNum, 3);
  EXPECT_EQ(ChoiceLabels(), (std::vector<std::string>{"B0", "B2", "B3"}));
  EXPECT_EQ(ChoiceButtons().at(1)->y(), kChoiceTop + 2 * kBtnStep)
      << "the others keep their places";

  // Deleting something that is in no slot changes nothing.
  WindowMgr->ActionBtnDelete(WindowMgr->VisitURLBtn);
  WindowMgr->ActionBtnDelete(nullptr);
  EXPECT_EQ(WindowMgr->ChoiceBtnNum, 3);

  EXPECT_EQ(WindowMgr->Window_Main_Create_Choice_Btn(kInertButton, 0, "New"), 4);
  std::vector<Fl_Button *> buttons = ChoiceButtons();
  ASSERT_EQ(buttons.size(), 4u);
  for (int n = 0; n < 4; ++n)
    EXPECT_EQ(buttons[n]->y(), kChoiceTop + kBtnStep * n) << "no two buttons may share a place";
  EXPECT_EQ(ChoiceLabels(), (std::vector<std::string>{"B0", "New", "B2", "B3"}));
  EXPECT_EQ(WindowMgr->Window_Main_Create_Choice_Btn(kInertButton, 0, "Next"), 5);
  EXPECT_EQ(ChoiceButtons().at(4)->y(), kChoiceTop + 4 * kBtnStep);
}

TEST_F(WindowTest, PressesGoThroughTheDispatchOnce) {
  // A press on a button of an unknown category, or on nothing known, changes nothing.
  WindowMgr->Window_Main_Clear_Choice_Btns();
  WindowMgr->SetStoryArea("unchanged");
  WindowMgr->Window_Main_Create_Choice_Btn(kInertButton, 0, "Nothing");
  WindowMgr->Window_Main_Create_Choice_Btn(99, 0, "Unknown");
  Press(ButtonLabelled("Nothing"));
  Press(ButtonLabelled("Unknown"));
  WindowMgr->CheckBtnClick(WindowMgr->storyText);
  EXPECT_EQ(PaneText(), "unchanged");
  EXPECT_EQ(WindowMgr->ChoiceBtnNum, 2);
}

TEST_F(WindowTest, KeysAndLabelShortcutsPressNothing) {
  WindowMgr->Window_Main_Clear_Choice_Btns();
  // A label with '&' keeps it as written and gives no Alt shortcut.
  WindowMgr->Window_Main_Create_Choice_Btn(kNorth, 0, "Salt & &Pepper");
  Fl_Button *b = ChoiceButtons().at(0);
  EXPECT_STREQ(b->label(), "Salt & &Pepper");
  const std::string before = PaneText();
  const uint16_t room = App->currentRm;
  for (unsigned long key : {XK_space, XK_Return, XK_KP_Enter, XK_p, XK_Tab, XK_Down}) {
    Key(key);
    EXPECT_EQ(App->currentRm, room) << "key " << key;
  }
  EXPECT_EQ(PaneText(), before);
  // The pointer still works.
  Click(b);
  EXPECT_EQ(App->currentRm, 17);
}

} // namespace

namespace {

// Every option of the book must be readable in its 28-pixel button: one line, or two at most.
TEST_F(WindowTest, EveryChoiceLabelFitsItsButton) {
  int twoLine = 0;
  for (TChoice *c : TChoice::Walk()) {
    WindowMgr->Window_Main_Clear_Choice_Btns();
    WindowMgr->Window_Main_Create_Choice_Btn(kInertButton, 0, c->desc);
    Fl_Button *b = ChoiceButtons().at(0);
    fl_font(b->labelfont(), b->labelsize());
    int w = b->w() - Fl::box_dw(b->box()), h = 0;
    fl_measure(b->label(), w, h, 0);
    // Two lines of 10 pixels measure 26 with their leading; the letters stay inside the bevel.
    EXPECT_LE(h, b->h() - Fl::box_dh(b->box()) + 2) << c->desc;
    EXPECT_LE(w, b->w() - Fl::box_dw(b->box())) << c->desc;
    EXPECT_GE(b->labelsize(), 10);
    twoLine += h > fl_height() + 2;
  }
  EXPECT_EQ(WindowMgr->Window_Main_Create_Choice_Btn(kInertButton, 0, "Short"), 2);
  EXPECT_EQ(ButtonLabelled("Short")->labelsize(), FL_NORMAL_SIZE) << "short labels keep the size";
  RecordProperty("two_line_labels", twoLine);
}

// Whether a label reads whole in its button at a size: on one line, or on two inside the bevel.
bool LabelFitsAt(Fl_Button *b, Fl_Fontsize size) {
  fl_font(b->labelfont(), size);
  const int inner = b->w() - Fl::box_dw(b->box()) - 4;
  int w = 0, h = 0;
  fl_measure(b->label(), w, h, 0);
  if (w <= inner)
    return true;
  w = inner;
  fl_measure(b->label(), w, h, 0);
  return h <= b->h() - Fl::box_dh(b->box()) && h <= 2 * fl_height();
}

// A room's options are one list in one type size: the largest at which all of them fit, so the
// column only shrinks for a label that needs it.
TEST_F(WindowTest, EachRoomSetsItsChoicesInOneSize) {
  WindowMgr->mainWindow->make_current();
  std::map<uint16_t, Fl_Fontsize> sizes;
  for (t_room *room : t_room::Walk()) {
    PutPlayerIn(room->id);
    WindowMgr->mainWindow->make_current();
    const std::vector<Fl_Button *> column = ChoiceButtons();
    if (column.empty())
      continue;
    SCOPED_TRACE("room " + std::to_string(room->id));
    const Fl_Fontsize size = column.front()->labelsize();
    sizes[room->id] = size;
    bool allFitOneLarger = size < FL_NORMAL_SIZE;
    for (Fl_Button *b : column) {
      EXPECT_EQ(b->labelsize(), size) << b->label();
      EXPECT_TRUE(size == 10 || LabelFitsAt(b, size)) << b->label();
      allFitOneLarger = allFitOneLarger && LabelFitsAt(b, size + 1);
    }
    EXPECT_FALSE(allFitOneLarger) << "every label would also fit at " << size + 1;
  }
  EXPECT_LT(sizes.at(2), FL_NORMAL_SIZE) << "room 2's long options need a smaller size";
  EXPECT_EQ(sizes.at(1), FL_NORMAL_SIZE);

  // The column follows the buttons that come and go.
  WindowMgr->Window_Main_Clear_Choice_Btns();
  WindowMgr->Window_Main_Create_Choice_Btn(kInertButton, 0, "Short");
  Fl_Button *shortOne = ButtonLabelled("Short");
  EXPECT_EQ(shortOne->labelsize(), FL_NORMAL_SIZE);
  for (TChoice *c : TChoice::Walk())
    if (c->id == 41) // the book's longest option
      WindowMgr->Window_Main_Create_Choice_Btn(kInertButton, 0, c->desc);
  Fl_Button *longOne = ChoiceButtons().at(1);
  EXPECT_LT(shortOne->labelsize(), FL_NORMAL_SIZE) << "a long label added shrinks the column";
  EXPECT_EQ(shortOne->labelsize(), longOne->labelsize());
  WindowMgr->ActionBtnDelete(longOne);
  Pump(0.0);
  EXPECT_EQ(shortOne->labelsize(), FL_NORMAL_SIZE) << "and the column grows back when it leaves";
}

} // namespace

namespace {

// A move changes the pane several times under one hold; the pane must end exactly as without it.
TEST_F(WindowTest, HeldStoryChangesEndAsUnheldOnes) {
  auto run = [](bool hold) {
    WindowMgr->SetStoryArea("old text");
    if (hold)
      WindowMgr->HoldStory();
    WindowMgr->AppendStoryArea("\n\n");
    if (hold)
      WindowMgr->HoldStory(); // holds nest
    WindowMgr->SetStoryArea("new room\n");
    WindowMgr->AppendStoryArea("WHAT DO YOU WANT TO DO? ");
    if (hold) {
      WindowMgr->ReleaseStory();
      EXPECT_EQ(PaneText(), "old text") << "nothing reaches the pane before the last release";
      WindowMgr->ReleaseStory();
    }
    return PaneText();
  };
  EXPECT_EQ(run(true), run(false));
  EXPECT_EQ(PaneTopLine(), 1);
  WindowMgr->ReleaseStory(); // an unmatched release changes nothing
  EXPECT_EQ(PaneText(), "new room\nWHAT DO YOU WANT TO DO? ");
}

} // namespace

namespace {

unsigned char gInk[4];
void Ink(int, int, unsigned char *px) {
  std::copy(gInk, gInk + 4, px);
}

TEST_F(WindowTest, CmykAndLargePhotosShowInTheirColours) {
  TTempDir dir;
  // 0% cyan, 50% magenta, 100% yellow, 20% black: an orange of (204, 102, 0).
  const unsigned char ink[4] = {0, 128, 255, 51};
  std::copy(ink, ink + 4, gInk);
  using TInks = TJpegForm::TInks;
  struct {
    const char *what;
    TInks inks;
  } forms[] = {
      {"CMYK with an Adobe marker", TInks::kCmykAdobe},
      {"YCCK", TInks::kYcckAdobe},
      {"CMYK without a marker", TInks::kCmykPlain},
  };
  for (const auto &c : forms) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.Path() + "/ink.jpg";
    TJpegForm form;
    form.inks = c.inks;
    WriteJpeg(path, 96, 64, Ink, form);
    WindowMgr->ChangeStoryImage(path);
    ASSERT_NE(WindowMgr->StoryImg, nullptr);
    const std::vector<unsigned char> px =
        ReadWindowPixels(kPanelX + kPanelW / 2, kPanelY + kPanelH / 2, 1, 1);
    EXPECT_NEAR(px[0], 204, 4);
    EXPECT_NEAR(px[1], 102, 4);
    EXPECT_NEAR(px[2], 0, 4);
  }

  // A 24-megapixel camera photo, and a progressive picture in as many scans as are allowed.
  gCardW = 6000;
  gCardH = 4000;
  WriteJpeg(dir.Path() + "/photo.jpg", 6000, 4000, Card, {90});
  const std::string pictures[] = {dir.Path() + "/photo.jpg",
                                  WriteScans(dir.Path() + "/scans.jpg", 64)};
  for (const std::string &path : pictures) {
    SCOPED_TRACE(path);
    WindowMgr->ChangeStoryImage(path);
    ASSERT_NE(WindowMgr->StoryImg, nullptr);
    const std::vector<unsigned char> px =
        ReadWindowPixels(kPanelX + kPanelW / 2, kPanelY + kPanelH / 2, 1, 1);
    EXPECT_NEAR(px[0], 128, 6) << "the middle of the card";
    EXPECT_NEAR(px[1], 128, 6);
  }
}

// Real pointer clicks through XTest, at the given window position.
void PressAndRelease(int wx, int wy, unsigned mouseButton = 1) {
  Fl_Window *win = WindowMgr->mainWindow;
  XTestFakeMotionEvent(fl_display, -1, win->x_root() + wx, win->y_root() + wy, CurrentTime);
  XTestFakeButtonEvent(fl_display, mouseButton, True, CurrentTime);
  XTestFakeButtonEvent(fl_display, mouseButton, False, CurrentTime);
  XSync(fl_display, False);
  Pump(0.05);
}

TEST_F(WindowTest, ADoubleClickIsOnePress) {
  Fl_Button *go = ButtonLabelled("Continue the adventure...");
  ASSERT_NE(go, nullptr);
  const int x = go->x() + go->w() / 2, y = go->y() + go->h() / 2;
  // Room 17 puts a button where this one was; the second click must not press it.
  PressAndRelease(x, y);
  PressAndRelease(x, y);
  Pump(0.1);
  EXPECT_EQ(App->currentRm, 17) << "the second click of a double click went through";

  // A quick click on another button is a press of its own.
  const std::vector<Fl_Button *> buttons = ChoiceButtons();
  ASSERT_GE(buttons.size(), 2u);
  const std::string before = PaneText();
  const uint16_t room = App->currentRm;
  Fl_Button *other = buttons[1];
  PressAndRelease(other->x() + other->w() / 2, other->y() + other->h() / 2);
  EXPECT_TRUE(App->currentRm != room || PaneText() != before) << "a single click was lost";
}

// A stand-in for the desktop's settings daemon (gsd-xsettings, xfsettingsd): on a connection of
// its own it owns the screen's settings selection and publishes a double-click time, as a list
// of one integer setting, until it goes.
class TSettingsDaemon {
public:
  explicit TSettingsDaemon(uint32_t doubleClickMs) : d_(XOpenDisplay(nullptr)) {
    if (!d_)
      return;
    w_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
    const std::string name = "Net/DoubleClickTime";
    std::vector<unsigned char> list = {0, 0, 0, 0}; // least significant byte first
    auto card = [&list](uint32_t v, int bytes) {
      for (int i = 0; i < bytes; ++i)
        list.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    card(1, 4); // serial
    card(1, 4); // one setting:
    card(0, 2); // an integer,
    card(static_cast<uint32_t>(name.size()), 2);
    list.insert(list.end(), name.begin(), name.end());
    list.insert(list.end(), (4 - name.size() % 4) % 4, 0);
    card(0, 4); // last changed
    card(doubleClickMs, 4);
    const Atom settings = XInternAtom(d_, "_XSETTINGS_SETTINGS", False);
    XChangeProperty(d_, w_, settings, settings, 8, PropModeReplace, list.data(),
                    static_cast<int>(list.size()));
    const std::string selection = "_XSETTINGS_S" + std::to_string(DefaultScreen(d_));
    XSetSelectionOwner(d_, XInternAtom(d_, selection.c_str(), False), w_, CurrentTime);
    XSync(d_, False);
  }
  ~TSettingsDaemon() {
    if (d_)
      XCloseDisplay(d_); // the selection goes with the window
  }
  bool Running() const { return d_ != nullptr; }

private:
  Display *d_;
  Window w_ = None;
};

// A second click on the same spot is dropped only while it can be the second half of a double
// click: within the desktop's double-click time, 400 ms (X11's usual) when the desktop publishes
// none. One a player makes later, after reading the next room, presses the button now there,
// though FLTK's own click counter still spans it.
TEST_F(WindowTest, ASecondClickAfterTheDoubleClickTimeIsAPress) {
  const struct {
    uint32_t desktopMs; // 0: no settings daemon
    double after;       // seconds from the first click's press to the second's
    bool pressed;
  } cases[] = {{0, 0.2, false},   {0, 0.5, true},   {0, 0.8, true},   {250, 0.3, true},
               {700, 0.5, false}, {700, 0.8, true}, {20, 0.05, false}}; // a time under a tenth of a
                                                                        // second is kept to a tenth
  for (const auto &c : cases) {
    SCOPED_TRACE("desktop's time " + std::to_string(c.desktopMs) + " ms, second click after " +
                 std::to_string(c.after) + " s");
    std::unique_ptr<TSettingsDaemon> daemon;
    if (c.desktopMs) {
      daemon = std::make_unique<TSettingsDaemon>(c.desktopMs);
      ASSERT_TRUE(daemon->Running());
    }
    Pump(1.2); // the previous case's clicks are no longer counted by FLTK
    PutPlayerIn(1);
    Fl_Button *go = ButtonLabelled("Continue the adventure...");
    ASSERT_NE(go, nullptr);
    const int x = go->x() + go->w() / 2, y = go->y() + go->h() / 2;
    const auto first = std::chrono::steady_clock::now();
    PressAndRelease(x, y);
    ASSERT_EQ(App->currentRm, 17);
    const std::string room17 = PaneText();
    const double spent =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - first).count();
    Pump(c.after - spent);
    PressAndRelease(x, y);
    Pump(0.1);
    EXPECT_EQ(App->currentRm != 17 || PaneText() != room17, c.pressed);
  }
}

TEST_F(WindowTest, OnlyThePrimaryMouseButtonPresses) {
  // A recording stand-in for the desktop's handler: one line per address it is given.
  TTempDir bin;
  const std::string opened = bin.Path() + "/opened";
  const std::string handler = bin.Path() + "/xdg-open";
  std::ofstream(handler) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened << "'\n";
  chmod(handler.c_str(), 0755);
  setenv("PATH", bin.Path().c_str(), 1);
  unsetenv("KDE_FULL_DESKTOP");
  unsetenv("GNOME_DESKTOP_SESSION_ID");
  Fl_Button *go = ButtonLabelled("Continue the adventure...");
  ASSERT_NE(go, nullptr);
  const std::string text = PaneText();
  const int buttons = WindowMgr->ChoiceBtnNum;
  // The game owns both selections, so a middle-click paste into the story pane would show.
  Fl::copy("PASTED", 6, 0);
  Fl::copy("PASTED", 6, 1);
  Fl_Widget *pane = WindowMgr->storyText;
  for (unsigned mouse : {2u, 3u}) {
    SCOPED_TRACE("mouse button " + std::to_string(mouse));
    for (Fl_Button *b : {go, WindowMgr->VisitURLBtn, WindowMgr->InstructionBtn})
      Click(b, mouse);
    if (mouse == 2) {
      PressAndRelease(pane->x() + pane->w() / 2, pane->y() + pane->h() / 2, mouse);
      PressAndRelease(pane->x() + 20, pane->y() + 8, mouse);
    }
    Pump(0.3);
    EXPECT_EQ(App->currentRm, 1);
    EXPECT_EQ(WindowMgr->ChoiceBtnNum, buttons);
    EXPECT_EQ(PaneText(), text);
    EXPECT_NE(access(opened.c_str(), F_OK), 0) << "a fixed button started the handler";
  }
  // A primary click on the spot of another button's click is a press, not a double click's second.
  const int x = go->x() + go->w() / 2, y = go->y() + go->h() / 2;
  PressAndRelease(x, y, 3);
  PressAndRelease(x, y, 1);
  EXPECT_EQ(App->currentRm, 17) << "the primary button no longer presses";
  Click(WindowMgr->VisitURLBtn);
  for (int i = 0; i < 100 && access(opened.c_str(), F_OK) != 0; ++i)
    Pump(0.05);
  EXPECT_EQ(access(opened.c_str(), F_OK), 0) << "the web-site button did not start the handler";
}

// The middle and right buttons leave a choice button as it was: their press does not draw it
// pressed, and their click during a primary press neither ends that press nor keeps the button
// down once the pointer has left it and the primary button is let go there (no press then).
TEST_F(WindowTest, OtherMouseButtonsLeaveAButtonAsItWas) {
  Fl_Button *go = ButtonLabelled("Continue the adventure...");
  ASSERT_NE(go, nullptr);
  Fl_Window *win = WindowMgr->mainWindow;
  const auto pointAt = [&](int wx, int wy) {
    XTestFakeMotionEvent(fl_display, -1, win->x_root() + wx, win->y_root() + wy, CurrentTime);
    XSync(fl_display, False);
    Pump(0.05);
  };
  const auto mouse = [](unsigned button, bool down) {
    XTestFakeButtonEvent(fl_display, button, down, CurrentTime);
    XSync(fl_display, False);
    Pump(0.05);
  };
  for (unsigned other : {2u, 3u}) {
    SCOPED_TRACE("mouse button " + std::to_string(other));
    Pump(0.5); // the last case's clicks are too long ago to pair with these
    pointAt(go->x() + go->w() / 2, go->y() + go->h() / 2);
    mouse(other, true);
    EXPECT_EQ(go->value(), 0) << "drawn pressed while another button is held";
    mouse(other, false);
    EXPECT_EQ(go->value(), 0) << "left drawn pressed by another button's click";

    Pump(0.5);
    pointAt(go->x() + go->w() / 2 + 6, go->y() + go->h() / 2);
    mouse(1, true);
    EXPECT_EQ(go->value(), 1) << "the primary press does not show";
    mouse(other, true);
    mouse(other, false);
    EXPECT_EQ(go->value(), 1) << "another button's click ended the primary press";
    pointAt(20, 20); // the title, well away from every button
    EXPECT_EQ(go->value(), 0) << "still drawn pressed with the pointer off it";
    mouse(1, false);
    EXPECT_EQ(go->value(), 0) << "still drawn pressed after the release";
    EXPECT_EQ(App->currentRm, 1) << "a release off the button pressed it";
  }
}

TEST_F(WindowTest, ColumnKeepsItsPlacesWhenTheWindowIsResizedFromOutside) {
  // A tiling window manager may ignore the fixed size.
  XResizeWindow(fl_display, fl_xid(WindowMgr->mainWindow), 1000, 900);
  XSync(fl_display, False);
  for (int i = 0; i < 50 && WindowMgr->mainWindow->h() != 900; ++i)
    Pump(0.02);
  ASSERT_EQ(WindowMgr->mainWindow->h(), 900);
  WindowMgr->Window_Main_Clear_Choice_Btns();
  Pump(0.0);
  for (int n = 0; n < 8; ++n)
    WindowMgr->Window_Main_Create_Choice_Btn(kInertButton, n, "Choice " + std::to_string(n));
  std::vector<Fl_Button *> buttons = ChoiceButtons();
  ASSERT_EQ(buttons.size(), 8u);
  for (int n = 0; n < 8; ++n)
    ExpectRect(buttons[n], {kChoiceX, kChoiceTop + kBtnStep * n, kChoiceW, kBtnH}, "choice button");
  ExpectRect(WindowMgr->VisitURLBtn, {kVisitUrlX, kFixedY, kFixedW, kBtnH}, "web-site button");
}

// The text-entry layout, opened by a window manager that records what reaches the dispatch.
class TRecordingMgr : public TWindowMgr {
public:
  int32_t CheckBtnClick(Fl_Widget *source) override {
    seen.push_back(source);
    return 0;
  }
  std::vector<Fl_Widget *> seen;
};

TEST_F(WindowTest, TextEntryActionsReachTheDispatch) {
  TRecordingMgr entry;
  entry.Open_Window_Main_PureText();
  TWindowMgr *game = WindowMgr;
  WindowMgr = &entry;
  for (int i = 0; i < 200 && !entry.mainWindow->visible(); ++i)
    Pump(0.01);
  Pump(0.1);
  for (unsigned long key : {XK_l, XK_o, XK_o, XK_k, XK_Return})
    Key(key);
  WindowMgr = game;
  EXPECT_EQ(entry.UserInputText->value(), std::string("look"));
  EXPECT_EQ(entry.seen, std::vector<Fl_Widget *>{entry.UserInputText});
}

// A press that only appends gives the pane only what it appends, however much is shown.
TEST_F(WindowTest, AHeldAppendInsertsOnlyWhatItAppends) {
  std::string shown;
  for (int i = 0; i < 3000; ++i)
    shown += "An examined thing, described at some length. ";
  WindowMgr->SetStoryArea(shown);
  struct TChange {
    int pos, inserted, deleted;
  };
  std::vector<TChange> changes;
  auto record = [](int pos, int inserted, int deleted, int, const char *, void *all) {
    static_cast<std::vector<TChange> *>(all)->push_back({pos, inserted, deleted});
  };
  Fl_Text_Buffer *buffer = WindowMgr->storyText->buffer();
  buffer->add_modify_callback(record, &changes);
  WindowMgr->HoldStory();
  WindowMgr->AppendStoryArea("\n\nSmall and cold.");
  WindowMgr->AppendStoryArea("\n\nWHAT DO YOU WANT TO DO? ");
  WindowMgr->ReleaseStory();
  buffer->remove_modify_callback(record, &changes);
  const int added =
      static_cast<int>(std::strlen("\n\nSmall and cold.\n\nWHAT DO YOU WANT TO DO? "));
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].pos, static_cast<int>(shown.size()));
  EXPECT_EQ(changes[0].inserted, added);
  EXPECT_EQ(changes[0].deleted, 0);
  EXPECT_EQ(PaneText(), shown + "\n\nSmall and cold.\n\nWHAT DO YOU WANT TO DO? ");
}

} // namespace
