// The window manager: both layouts, story pane, illustration panel, choice column and dispatch.
#include "window/window_mgr.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "app/app.h"
#include "base/diagnostics.h"
#include "content/book_facts.h"
#include "content/codes.h"
#include "content/plates.h"
#include "content/tables.h"
#include "story/story_mgr.h"
#include "window/a11y.h"
#include "window/a11y_screen.h"
#include "window/desktop_opener.h"
#include "window/image_loader.h"
#include "window/layout.h"
#include "window/toolkit.h"
#include "window/window_identity.h"
#include "world/entity.h"
#include "world/room.h"
#include "world/trigger.h"

TWindowMgr *WindowMgr = nullptr;

namespace {

std::chrono::steady_clock::time_point gLastPress; // the last press taken

} // namespace

// Within the desktop's double-click time only: FLTK's own click counter spans about a second,
// longer than any desktop's, which would drop a second press a player means.
bool SecondClickOfADoubleClick(bool repeated) {
  const auto now = std::chrono::steady_clock::now();
  if (repeated && now - gLastPress < std::chrono::milliseconds(toolkit::DoubleClickMs()))
    return true;
  gLastPress = now;
  return false;
}

namespace {

// A 10-point face on a 96-dpi screen: 10 * 96 / 72 = 13.3 pixels; FLTK sizes are pixels.
constexpr int kStoryFontPx = 13;
constexpr int kPureTextFontPx = 16; // 12 points at 96 dpi

// Every widget action (a button press, an entry) goes to the application's event handler, once.
void button_cb(Fl_Widget *w, void *) {
  TEvent event{TEvent::kGadgetAction, w};
  MainAPP::eventhook(0, &event, App);
}

// A close request from the title bar reaches the window callback as FL_CLOSE; Escape reaches
// it too, as a shortcut, and must not end the game.
void window_cb(Fl_Widget *w, void *) {
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape)
    return;
  TEvent event{TEvent::kCloseWindow, w};
  MainAPP::eventhook(0, &event, App);
}

// The game is played with the mouse alone: buttons ignore the keyboard (no Space, no Enter, no
// '&' shortcuts) and show '&' in a label as it is written.
class TGameButton : public Fl_Button {
public:
  TGameButton(int x, int y, int w, int h, const char *label) : Fl_Button(x, y, w, h) {
    copy_label(label);
    // The id a screen reader presses this button by: new for every button, so that a press
    // aimed at a button that has gone finds nothing.
    user_data(reinterpret_cast<void *>(static_cast<uintptr_t>(a11y::NewButtonId())));
    clear_flag(SHORTCUT_LABEL);
    clear_visible_focus();
    align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE | FL_ALIGN_WRAP | FL_ALIGN_CLIP);
    callback(button_cb);
  }
  // The largest size at which this label reads whole in the button: on one line, or wrapped
  // onto two inside the bevel. The book's longer options do not fit a 28-pixel button at the
  // default size; below 10 pixels nothing is readable, so 10 is where the search stops. The
  // answer does not change while the button lives (the scale factor is the desktop's, fixed at
  // start-up), so it is measured once.
  Fl_Fontsize FitSize() {
    if (fit_)
      return fit_;
    const int innerW = w() - Fl::box_dw(box()) - 4;
    const int innerH = h() - Fl::box_dh(box());
    fit_ = kSmallestLabel;
    for (Fl_Fontsize size = FL_NORMAL_SIZE; size > kSmallestLabel; --size) {
      fl_font(labelfont(), size);
      if (fl_width(label()) <= innerW) {
        fit_ = size;
        break;
      }
      int mw = innerW, mh = 0;
      fl_measure(label(), mw, mh, 0);
      if (mh <= innerH && mh <= 2 * fl_height()) {
        fit_ = size;
        break;
      }
    }
    return fit_;
  }
  // Only the primary mouse button presses. The second click of a double click is not a press
  // either (SecondClickOfADoubleClick). Other clicks are taken and dropped, release and all.
  int handle(int event) override {
    switch (event) {
    case FL_KEYBOARD:
    case FL_KEYUP:
    case FL_SHORTCUT:
    case FL_FOCUS: return 0;
    case FL_PUSH:
      if (Fl::event_button() != FL_LEFT_MOUSE)
        return 1; // a press under way stays as it is
      pressing_ = !SecondClickOfADoubleClick(Fl::event_clicks() != 0);
      return pressing_ ? Fl_Button::handle(event) : 1;
    case FL_DRAG: return pressing_ ? Fl_Button::handle(event) : 1;
    case FL_RELEASE:
      // With the primary button held, another button's release must not end the press. FLTK
      // lets go of the pushed widget on any release, and the press would never hear its own
      // release (the button stuck down): it is taken back.
      if (pressing_ && Fl::event_button() != FL_LEFT_MOUSE)
        Fl::pushed(this);
      if (!pressing_ || Fl::event_button() != FL_LEFT_MOUSE)
        return 1;
      pressing_ = false;
      return Fl_Button::handle(event);
    default: return Fl_Button::handle(event);
    }
  }

private:
  static constexpr Fl_Fontsize kSmallestLabel = 10;
  bool pressing_ = false; // a primary press began on this button and is not yet released
  Fl_Fontsize fit_ = 0;   // FitSize() once measured
};

// The choice column is set in one type size: the largest at which every label now in it fits.
// A room's options are read as one list, and a list in three sizes reads as three lists.
void FitChoiceColumn() {
  Fl_Fontsize common = FL_NORMAL_SIZE;
  std::vector<TGameButton *> column;
  for (TActionData *slot : TActionData::Walk())
    if (auto *b = dynamic_cast<TGameButton *>(slot->btnGadgetID)) {
      column.push_back(b);
      common = std::min(common, b->FitSize());
    }
  for (TGameButton *b : column)
    if (b->labelsize() != common) {
      b->labelsize(common);
      b->redraw();
    }
}

// The read-only story pane: scrolls with the mouse, ignores the keyboard.
class TStoryPane : public Fl_Text_Display {
public:
  using Fl_Text_Display::Fl_Text_Display;
  int handle(int event) override {
    switch (event) {
    case FL_KEYBOARD:
    case FL_KEYUP:
    case FL_SHORTCUT: return 0;
    default: return Fl_Text_Display::handle(event);
    }
  }
  // FLTK's scroll counts lines through the whole text even when nothing moves: with a long
  // story that would make every append cost in proportion to everything shown.
  // A screen reader finds the passage's characters where they are drawn: one box per character
  // in device pixels, relative to the window, and the character offset of each wrapped line.
  // The passage is the one in screen.passage, which is the pane's text.
  void Describe(a11y::TScreen &screen, float scale) const {
    const char *text = screen.passage.c_str();
    const int length = static_cast<int>(screen.passage.size());
    const int lineH = mMaxsize;
    fl_font(textfont(), textsize());
    auto device = [scale](double v) { return static_cast<int>(std::lround(v * scale)); };
    int line = 1, chars = 0;
    for (int start = 0; start < length; ++line) {
      int end = line_end(start, true);
      int next = const_cast<TStoryPane *>(this)->skip_lines(start, 1, true);
      if (next <= start) // never stuck on a line
        next = length;
      screen.lineStarts.push_back(chars);
      const int y = text_area.y + (line - mTopLineNum) * lineH;
      double x = text_area.x - mHorizOffset;
      for (int at = start; at < next;) {
        const int size = std::max(1, std::min(fl_utf8len1(text[at]), next - at));
        const double w = at < end && text[at] != '\n' ? fl_width(text + at, size) : 0;
        screen.chars.push_back({device(x), device(y), device(x + w) - device(x), device(lineH)});
        x += w;
        at += size;
        ++chars;
      }
      (void)end;
      start = next;
    }
    topLine_ = mTopLineNum;
  }
  // A scroll moves every character: a screen reader is told once the pane shows it.
  void draw() override {
    Fl_Text_Display::draw();
    if (topLine_ != mTopLineNum)
      a11y::Changed();
  }
  void ShowFirstLine() {
    if (insert_position() != 0)
      insert_position(0);
    if (mTopLineNum != 1 || mTopLineNumHint != 1 || mHorizOffset != 0 || mHorizOffsetHint != 0)
      scroll(1, 0);
  }

private:
  mutable int topLine_ = 1; // the top line a screen reader was last told of
};

// The main window tells a screen reader when it moves or changes size.
// Drawn at another factor than its picture was decoded for (the screen's density or the
// desktop's scale changed, or the window was moved to another screen), it decodes the picture
// again for the panel's new size in device pixels before it draws.
class TGameWindow : public Fl_Double_Window {
public:
  using Fl_Double_Window::Fl_Double_Window;
  void resize(int x, int y, int w, int h) override {
    Fl_Double_Window::resize(x, y, w, h);
    a11y::Changed();
  }
  void draw() override {
    if (WindowMgr && WindowMgr->mainWindow == this)
      WindowMgr->FollowPanelScale();
    Fl_Double_Window::draw();
  }
};

// The illustration panel. A picture it no longer shows is let go only when the panel is next
// drawn, just before the toolkit makes its drawing copy of the new one (1.6 MiB at 2x): the old
// copy's memory is then taken again at once, before the rest of a move's small allocations can
// split it, and a game of many moves keeps the heap it started with.
class TPicturePanel : public Fl_Box {
public:
  using Fl_Box::Fl_Box;
  ~TPicturePanel() override { delete retired_; }
  TPicturePanel(const TPicturePanel &) = delete;
  TPicturePanel &operator=(const TPicturePanel &) = delete;
  void Retire(Fl_RGB_Image *old) {
    delete retired_; // replaced twice before a draw: the first was never drawn again
    retired_ = old;
  }
  void draw() override {
    delete retired_;
    retired_ = nullptr;
    Fl_Box::draw();
  }

private:
  Fl_RGB_Image *retired_ = nullptr;
};

// True when fontconfig really has this family (it silently substitutes otherwise).
bool FontFamilyInstalled(const char *family) {
  if (!FcInit())
    return false;
  FcPattern *pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family));
  FcObjectSet *os = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet *fs = FcFontList(nullptr, pat, os);
  bool found = fs && fs->nfont > 0;
  if (fs)
    FcFontSetDestroy(fs);
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  return found;
}

// True only when fontconfig works and lists no font at all: then no text can be drawn, and the
// toolkit would end the game in its own words (FLTK 1.3) or abort (pango). A configuration that
// cannot be read, or memory that runs out here, is left to the toolkit as before.
bool NoFontsAtAll() {
  if (!FcInit())
    return false;
  FcPattern *any = FcPatternCreate();
  FcObjectSet *os = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet *fs = any && os ? FcFontList(nullptr, any, os) : nullptr;
  const bool none = fs && fs->nfont == 0;
  if (fs)
    FcFontSetDestroy(fs);
  if (os)
    FcObjectSetDestroy(os);
  if (any)
    FcPatternDestroy(any);
  return none;
}

// Loads the first installed family of the list into FLTK's first free font slot; -1 if none.
int LoadFont(const char *const *families) {
  for (const char *const *f = families; *f; ++f) {
    if (FontFamilyInstalled(*f)) {
      static char name[128];
      // A leading blank asks FLTK for the plain (not bold, not italic) face.
      std::snprintf(name, sizeof name, " %s", *f);
      Fl::set_font(FL_FREE_FONT, name);
      return FL_FREE_FONT;
    }
  }
  return -1;
}

} // namespace

TWindowMgr::TWindowMgr() {
  ChoiceBtnNum = 0;
  ChoiceBtnMAX = 8;
  for (int i = 0; i < ChoiceBtnMAX; ++i)
    ActionDataList = TActionData::New();
}

TWindowMgr::~TWindowMgr() {
  delete mainWindow; // owns every widget in it
  delete panelImg_;  // StoryImg is either null or this same picture
  delete storyBuffer_;
}

int32_t TWindowMgr::Open_Window_Main_Choose() {
  using namespace layout;
  toolkit::OpenDisplay();
  if (NoFontsAtAll()) {
    diag::Line(STDERR_FILENO, "qorvane: no fonts to draw text with (fontconfig finds none): "
                              "install a font package such as fonts-dejavu-core");
    std::exit(1);
  }
  toolkit::PrepareScale(kWindowW, kWindowH);
  mainWindow = new TGameWindow(0, 0, kWindowW, kWindowH, kAppTitle);
  mainWindow->callback(window_cb);

  storyBuffer_ = new Fl_Text_Buffer();
  storyText = new TStoryPane(kStoryX, kStoryY, kStoryW, kStoryH);
  storyText->buffer(storyBuffer_);
  storyText->wrap_mode(Fl_Text_Display::WRAP_AT_BOUNDS, 0);

  static const char *const kStoryFamilies[] = {"Tahoma",    "DejaVu Sans", "Liberation Sans",
                                               "Noto Sans", "FreeSans",    nullptr};
  font = LoadFont(kStoryFamilies);
  if (font >= 0) {
    fontSize = kStoryFontPx;
    storyText->textfont(font);
    storyText->textsize(fontSize);
    // Every label in the same face. FLTK's default face is fontconfig's answer for "sans", which
    // under a Chinese or Japanese locale can be a CJK fallback font without Latin letters (Droid
    // Sans Fallback): FLTK 1.3 would then draw each label as empty boxes.
    Fl::set_font(FL_HELVETICA, Fl::get_font(font));
  }

  StoryImgPanel = new TPicturePanel(kPanelX, kPanelY, kPanelW, kPanelH);
  StoryImgPanel->box(FL_NO_BOX);
  StoryImgPanel->align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);

  VisitURLBtn = new TGameButton(kVisitUrlX, kFixedY, kFixedW, kBtnH, kVisitUrlLabel);
  InstructionBtn = new TGameButton(kInstructionsX, kFixedY, kFixedW, kBtnH, "Instructions");

  mainWindow->end();
  ShowGameWindow(mainWindow);
  toolkit::WindowShown();
  // A screen made smaller or denser while the game runs: the window is fitted again, and a
  // screen reader told of the new geometry. The picture follows when the window is drawn.
  toolkit::FollowScreens(kWindowW, kWindowH, [] { a11y::Changed(); });
  Fl::focus(mainWindow);
  a11y::Start([](a11y::TScreen &screen) { WindowMgr->DescribeScreen(screen); },
              [](uint32_t id) { WindowMgr->PressButton(id); });
  return 0;
}

int32_t TWindowMgr::Open_Window_Main_PureText() {
  toolkit::OpenDisplay();
  toolkit::PrepareScale(800, 670);
  toolkit::FollowScreens(800, 670, nullptr);
  mainWindow = new Fl_Double_Window(0, 0, 800, 670, kAppTitle);
  mainWindow->callback(window_cb);
  const int W = mainWindow->w();

  storyBuffer_ = new Fl_Text_Buffer();
  storyText = new TStoryPane(0, 0, W, 600);
  storyText->buffer(storyBuffer_);
  storyText->wrap_mode(Fl_Text_Display::WRAP_AT_BOUNDS, 0);
  UserInputText = new Fl_Input(0, 610, 652, 30);
  UserInputText->callback(button_cb);
  UserInputText->when(FL_WHEN_ENTER_KEY_ALWAYS);
  SubmitBtn = new TGameButton(672, 610, 65, 30, "Submit");

  static const char *const kPureFamilies[] = {"Times",      "DejaVu Serif", "Liberation Serif",
                                              "Noto Serif", "FreeSerif",    nullptr};
  font = LoadFont(kPureFamilies);
  if (font >= 0) {
    fontSize = kPureTextFontPx;
    storyText->textfont(font);
    storyText->textsize(fontSize);
    UserInputText->textfont(font);
    UserInputText->textsize(fontSize);
    SubmitBtn->labelfont(font);
    SubmitBtn->labelsize(fontSize);
  }
  mainWindow->end();
  ShowGameWindow(mainWindow);
  toolkit::WindowShown();
  Fl::focus(mainWindow);
  UserInputText->take_focus();
  return 0;
}

void TWindowMgr::ShowTopOfStory() {
  storyBuffer_->unselect();
  // Replacing or appending text keeps the old scroll position: go back to the first line.
  static_cast<TStoryPane *>(storyText)->ShowFirstLine();
}

// Like the buffer, a held text ends at its first NUL.
int32_t TWindowMgr::SetStoryArea(const std::string &text) {
  if (storyHolds_ > 0) {
    heldStory_.assign(text.c_str());
    storyHeld_ = true;
    heldReplaces_ = true;
    return 0;
  }
  storyBuffer_->text(text.c_str());
  ShowTopOfStory();
  StoryChanged();
  return 0;
}

// Under a hold, appends collect after the held text: a press that only appends costs what it
// appends, not what the pane already shows.
int32_t TWindowMgr::AppendStoryArea(const std::string &text) {
  if (storyHolds_ > 0) {
    heldStory_.append(text.c_str());
    storyHeld_ = true;
    return 0;
  }
  storyBuffer_->append(text.c_str());
  ShowTopOfStory();
  StoryChanged();
  return 0;
}

void TWindowMgr::HoldStory() {
  ++storyHolds_;
}

void TWindowMgr::ReleaseStory() {
  if (storyHolds_ == 0 || --storyHolds_ > 0 || !storyHeld_)
    return;
  storyHeld_ = false;
  if (heldReplaces_)
    storyBuffer_->text(heldStory_.c_str());
  else
    storyBuffer_->append(heldStory_.c_str());
  heldReplaces_ = false;
  heldStory_.clear();
  ShowTopOfStory();
  StoryChanged();
}

void TWindowMgr::StoryChanged() {
  ++storyChanges_;
  a11y::Changed();
}

int32_t TWindowMgr::ChangeStoryImage(const std::string &path) {
  if (LoadPanelPicture(path))
    return 0;
  // The panel keeps the picture it was showing.
  // Each line reaches standard output as it is printed: a game ended by a signal loses none.
  diag::Line(STDOUT_FILENO, "Unable to load image.");
  struct stat st;
  if (stat("data/media/img/lake-tahoe384.jpg", &st) != 0)
    diag::Line(STDOUT_FILENO, "File doesn't exist ");
  return 0;
}

void TWindowMgr::FollowPanelScale() {
  if (!mainWindow || !StoryImgPanel || picturePath_.empty() ||
      toolkit::Scale(mainWindow) == pictureScale_)
    return;
  // Once per factor: a picture that has gone meanwhile leaves the panel as it is, with no word.
  pictureScale_ = toolkit::Scale(mainWindow);
  LoadPanelPicture(picturePath_);
}

bool TWindowMgr::LoadPanelPicture(const std::string &path) {
  using layout::kPanelH;
  using layout::kPanelW;
  picture::TRgb decoded;
  Fl_RGB_Image *loaded = nullptr;
  // Decoded and fitted for the panel's size in device pixels: drawn pixel for pixel at any scale.
  const float scale = toolkit::Scale(mainWindow);
  const int deviceW = toolkit::DevicePixels(kPanelW, scale);
  const int deviceH = toolkit::DevicePixels(kPanelH, scale);
  // Memory that runs out while a picture is loaded or fitted fails the load, as a bad file does:
  // for as long as it lasts, a failed allocation throws instead of ending the game.
  std::new_handler endGame = std::set_new_handler(nullptr);
  // The pixels of the picture before last are decoded over: a move allocates no new buffer.
  decoded.px = std::move(sparePixels_);
  try {
    if (StoryImgPanel && picture::DecodeJpegFile(path, decoded, deviceW, deviceH)) {
      // The plates decode at exactly the panel's size at factors 1 and 2: nothing to fit then,
      // and the image draws from the decoded pixels themselves, with no copy to fill.
      if (decoded.w != deviceW || decoded.h != deviceH)
        decoded = picture::CoverFit(decoded, deviceW, deviceH);
      loaded = new Fl_RGB_Image(decoded.px.data(), decoded.w, decoded.h, 3);
      toolkit::DrawAtLayoutSize(loaded, kPanelW, kPanelH);
    }
  } catch (const std::bad_alloc &) {
    delete loaded;
    loaded = nullptr;
  }
  std::set_new_handler(endGame);
  StoryImg = loaded;
  if (loaded) {
    StoryImgPanel->image(loaded);
    if (panelImg_ != loaded)
      static_cast<TPicturePanel *>(StoryImgPanel)->Retire(panelImg_);
    panelImg_ = loaded;
    // A moved vector keeps its buffer: the pixels stay where the new image points, and the old
    // ones wait for the next picture (the retired image is never drawn again).
    sparePixels_ = std::move(panelPixels_);
    panelPixels_ = std::move(decoded.px);
    StoryImgPanel->redraw();
    picturePath_ = path;
    pictureScale_ = scale;
    a11y::Changed();
    return true;
  }
  sparePixels_ = std::move(decoded.px);
  return false;
}

int TWindowMgr::FreePlace() const {
  // The lowest place in the column that no remaining button occupies.
  bool taken[256] = {};
  const int top = layout::kChoiceTop;
  for (TActionData *slot : TActionData::Walk()) {
    if (slot->btnGadgetID) {
      int place = (slot->btnGadgetID->y() - top) / layout::kBtnStep;
      if (place >= 0 && place < 256)
        taken[place] = true;
    }
  }
  int place = 0;
  while (place < 255 && taken[place])
    ++place;
  return place;
}

Fl_Button *TWindowMgr::MakeChoiceButton(int place, const std::string &label) {
  if (!mainWindow || !StoryImgPanel)
    return nullptr;
  mainWindow->begin();
  TGameButton *b = new TGameButton(layout::kChoiceX, layout::kChoiceTop + layout::kBtnStep * place,
                                   layout::kChoiceW, layout::kBtnH, label.c_str());
  mainWindow->end();
  b->redraw();
  a11y::Changed();
  return b;
}

// The pressed button may be the one removed, still inside its own callback: take it out of
// the window now and let FLTK delete it once the event is over.
void TWindowMgr::RemoveChoiceButton(Fl_Button *button) {
  button->hide();
  if (mainWindow) {
    mainWindow->remove(button);
    mainWindow->redraw();
  }
  Fl::delete_widget(button);
  a11y::Changed();
}

uint8_t TWindowMgr::Window_Main_Create_Choice_Btn(uint16_t category, int32_t target,
                                                  const std::string &label) {
  if (ChoiceBtnNum >= ChoiceBtnMAX)
    return 255;
  for (TActionData *slot : TActionData::Walk()) {
    ActionDataList = slot;
    if (slot->btnGadgetID)
      continue;
    Fl_Button *b = MakeChoiceButton(FreePlace(), label);
    if (!b)
      return 255;
    slot->btnGadgetID = b;
    slot->category = category;
    slot->target = target;
    FitChoiceColumn();
    return ++ChoiceBtnNum;
  }
  return 255;
}

int32_t TWindowMgr::Window_Main_Clear_Choice_Btns() {
  for (TActionData *slot : TActionData::Walk()) {
    ActionDataList = slot;
    if (slot->btnGadgetID) {
      RemoveChoiceButton(slot->btnGadgetID);
      slot->btnGadgetID = nullptr;
    }
  }
  ChoiceBtnNum = 0;
  return 0;
}

int32_t TWindowMgr::ActionBtnDelete(Fl_Widget *button) {
  bool found = false;
  for (TActionData *slot : TActionData::Walk()) {
    ActionDataList = slot;
    if (button && slot->btnGadgetID == button) {
      RemoveChoiceButton(slot->btnGadgetID);
      slot->btnGadgetID = nullptr;
      found = true;
    }
  }
  if (found)
    FitChoiceColumn(); // the one that set the column's size may have left
  if (found && ChoiceBtnNum > 0)
    --ChoiceBtnNum;
  return 0;
}

namespace {
// A flood of presses on a fixed button starts at most one handler a second (per button).
void OpenAtMostOncePerSecond(int button, const char *address) {
  using Clock = std::chrono::steady_clock;
  static Clock::time_point last[2];
  static bool opened[2] = {false, false};
  const Clock::time_point now = Clock::now();
  if (opened[button] && now - last[button] < std::chrono::seconds(1))
    return;
  opened[button] = true;
  last[button] = now;
  desktop::Open(address);
}
} // namespace

int32_t TWindowMgr::CheckBtnClick(Fl_Widget *source) {
  // A move sets the pane's text and appends to it up to three times: lay it out once.
  struct THold {
    TWindowMgr *mgr;
    explicit THold(TWindowMgr *m) : mgr(m) { mgr->HoldStory(); }
    ~THold() { mgr->ReleaseStory(); }
  } hold(this);
  if (source && source == VisitURLBtn)
    OpenAtMostOncePerSecond(0, content::kPublisherUrl);
  if (source && source == InstructionBtn)
    OpenAtMostOncePerSecond(1, content::kReadmeDocument);
  if (ChoiceBtnNum == 0 || !source)
    return 0;
  for (TActionData *slot : TActionData::Walk()) {
    ActionDataList = slot;
    if (slot->btnGadgetID != source)
      continue;
    const uint16_t category = slot->category;
    const int32_t target = slot->target;
    if (IsDirection(category)) {
      if (RoomMgr->ChangeRoom(category) == 1) {
        Window_Main_Clear_Choice_Btns();
        EntityMgr->getHints(App->currentRm);
        StoryMgr->GetChoices(App->currentRm);
      }
      continue;
    }
    switch (category) {
    case kExamineButton: {
      std::string text = EntityMgr->getObjectDesc(target);
      if (!text.empty()) {
        AppendStoryArea(text);
        App->displayWhatNow();
      }
      break;
    }
    case kAskButton: EntityMgr->AskEntity(target); break;
    case kTakeButton:
      if (EntityMgr->takeObject(target, App->currentRm, App->localPlayerID) == 1)
        ActionBtnDelete(slot->btnGadgetID);
      break;
    case kUseButton: {
      const content::TRedBook &book = content::kRedBook;
      if (App->currentRm == book.room && target == book.item) {
        for (uint16_t trigger : book.triggers) {
          TriggerMgr->Activate(trigger);
          TriggerMgr->Disable(trigger);
        }
        Window_Main_Create_Choice_Btn(book.way, book.wayTarget, WayOf(book.way)->hint);
      }
      break;
    }
    default: break;
    }
  }
  return 0;
}

void TWindowMgr::DescribeScreen(a11y::TScreen &screen) const {
  if (!mainWindow || !storyText || !StoryImgPanel)
    return;
  const float scale = toolkit::Scale(mainWindow);
  auto device = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };
  auto box = [&device](const Fl_Widget *w) {
    return a11y::TBox{device(w->x()), device(w->y()), device(w->w()), device(w->h())};
  };
  screen.title = mainWindow->label() ? mainWindow->label() : "";
  // Only an X11 client knows where its window is on the screen.
  screen.screenCoords = toolkit::OnX11();
  screen.window = box(mainWindow);
  if (!screen.screenCoords)
    screen.window.x = screen.window.y = 0;
  char *text = storyBuffer_->text();
  screen.passage = text ? text : "";
  std::free(text);
  static_cast<const TStoryPane *>(storyText)->Describe(screen, scale);
  screen.pane = box(storyText);
  screen.moves = storyChanges_;
  screen.picture = content::PlateDescription(picturePath_.c_str());
  screen.panel = box(StoryImgPanel);
  // The choices from the top of the column down, then the two fixed buttons.
  std::vector<const Fl_Button *> shown;
  for (TActionData *slot : TActionData::Walk())
    if (slot->btnGadgetID && slot->btnGadgetID->visible())
      shown.push_back(slot->btnGadgetID);
  std::sort(shown.begin(), shown.end(),
            [](const Fl_Button *a, const Fl_Button *b) { return a->y() < b->y(); });
  shown.push_back(VisitURLBtn);
  shown.push_back(InstructionBtn);
  for (const Fl_Button *b : shown)
    screen.buttons.push_back({static_cast<uint32_t>(reinterpret_cast<uintptr_t>(b->user_data())),
                              b->label() ? b->label() : "", box(b)});
}

void TWindowMgr::PressButton(uint32_t id) {
  if (!mainWindow || id == 0)
    return;
  for (int i = 0; i < mainWindow->children(); ++i) {
    Fl_Widget *w = mainWindow->child(i);
    if (w->visible() && reinterpret_cast<uintptr_t>(w->user_data()) == id) {
      w->do_callback();
      return;
    }
  }
}
