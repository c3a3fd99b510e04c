// The game's one window: story pane, illustration panel, fixed buttons and the choice column.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/title.h"
#include "world/registry.h"

class Fl_Box;
class Fl_Button;
class Fl_Input;
class Fl_RGB_Image;
class Fl_Text_Buffer;
class Fl_Text_Display;
class Fl_Widget;
class Fl_Window;
namespace a11y {
struct TScreen;
}

// One place in the choice column: the button shown there and what pressing it does.
struct TActionData : TRegistered<TActionData> {
  explicit TActionData(Key k) : TRegistered(k) {}
  uint16_t id = 0;       // never assigned or read
  uint16_t category = 0; // what a press does: a TDirection or a TButtonCategory (content/codes.h)
  int32_t target = 0;    // entity id (examine, ask, take) or item id (use)
  Fl_Button *btnGadgetID = nullptr; // the button in this slot, or null when the slot is free
};

class TWindowMgr {
public:
  TWindowMgr();
  virtual ~TWindowMgr();
  TWindowMgr(const TWindowMgr &) = delete;
  TWindowMgr &operator=(const TWindowMgr &) = delete;

  virtual int32_t Open_Window_Main_Choose();
  virtual int32_t Open_Window_Main_PureText();

  // --- The screen seam ---------------------------------------------------------------------
  // Everything the engine shows goes through these operations and nothing else: the story
  // pane's text replaced or appended, the panel's picture, and the widget of a choice button
  // made or removed. A front end without a window (the tests' recorder) overrides them alone.
  virtual int32_t SetStoryArea(const std::string &text);
  virtual int32_t AppendStoryArea(const std::string &text);
  virtual int32_t ChangeStoryImage(const std::string &path);
  // Makes the button for place `place` of the column (0 is the top) and puts it on screen, or
  // returns null when there is nowhere to put it. It only makes the widget: the slots are kept
  // by Window_Main_Create_Choice_Btn.
  virtual Fl_Button *MakeChoiceButton(int place, const std::string &label);
  // Takes a choice button off the screen; it may be the one whose press is being handled.
  virtual void RemoveChoiceButton(Fl_Button *button);
  // -----------------------------------------------------------------------------------------

  // The choice column's slots: the first free slot takes the button, placed in the lowest gap.
  virtual uint8_t Window_Main_Create_Choice_Btn(uint16_t category, int32_t target,
                                                const std::string &label);
  virtual int32_t Window_Main_Clear_Choice_Btns();
  virtual int32_t ActionBtnDelete(Fl_Widget *button);
  virtual int32_t CheckBtnClick(Fl_Widget *source);
  // Story-pane changes made while a hold is on reach the pane together when the last hold is
  // released: one layout of the text instead of one per change. The pane ends up exactly as
  // without the hold; nothing is drawn in between anyway.
  void HoldStory();
  void ReleaseStory();

  // Decodes the panel's picture again when the window's factor is no longer the one it was
  // decoded for, so that it stays pixel for pixel; called before the window is drawn.
  void FollowPanelScale();

  // --- What a screen reader sees and presses (window/a11y.h) ---------------------------------
  // The screen as it is now: title, passage, picture, the buttons showing, all in device pixels.
  void DescribeScreen(a11y::TScreen &screen) const;
  // A press through the accessibility tree: the button with this id, if it still shows, is
  // pressed exactly as a click would press it. Runs in the event loop.
  void PressButton(uint32_t id);

  Fl_Window *mainWindow = nullptr;
  Fl_Widget *mainCanvas = nullptr; // never created
  Fl_Text_Display *storyText = nullptr;
  Fl_Input *UserInputText = nullptr;
  Fl_Button *InstructionBtn = nullptr;
  Fl_Button *VisitURLBtn = nullptr;
  Fl_Button *SubmitBtn = nullptr;
  TActionData *ActionDataList = nullptr; // walk cursor over the button slots
  uint8_t ChoiceBtnNum = 0;
  uint8_t ChoiceBtnMAX = 0;
  int font = -1; // the story pane's FLTK font index, or -1 when none was loaded
  int fontSize = 0;
  Fl_RGB_Image *StoryImg = nullptr; // the picture last loaded, fitted to the panel
  Fl_Box *StoryImgPanel = nullptr;

private:
  Fl_Text_Buffer *storyBuffer_ = nullptr;
  Fl_RGB_Image *panelImg_ = nullptr; // what the panel shows; survives a failed load
  std::vector<uint8_t> panelPixels_; // panelImg_'s pixels, which it draws from but does not own
  std::vector<uint8_t> sparePixels_; // the picture before's buffer, for the next one to fill
  int storyHolds_ = 0;
  bool storyHeld_ = false;    // something waits for the release in heldStory_:
  bool heldReplaces_ = false; // the pane's new text, or else text to append to it
  std::string heldStory_;
  uint32_t storyChanges_ = 0; // counts the pane's changes: each new text is read out
  std::string picturePath_;   // the plate the panel shows
  float pictureScale_ = 0;    // the factor it was decoded for
  // Decodes and fits a picture for the panel and shows it; false, with the panel as it was, when
  // the picture cannot be loaded.
  bool LoadPanelPicture(const std::string &path);
  void StoryChanged();
  void ShowTopOfStory();
  int FreePlace() const;
};

// The window manager. Set by StartGame() before any other singleton and valid for the rest of
// the process; only the event thread touches it.
extern TWindowMgr *WindowMgr;

// The double-click rule, for every way a button is pressed: a press that repeats the last one
// taken (the same spot, as the toolkit counts clicks) within the double-click time is the second
// half of a double click and is dropped, since it would land on whatever took the first one's
// place in the next room. Returns true for such a press; any other is taken, and its time kept.
bool SecondClickOfADoubleClick(bool repeated);

// The web-site button's label.
inline constexpr char kVisitUrlLabel[] = "Visit our web site";
