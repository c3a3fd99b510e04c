// The recording front end: the story pane as a string and the choice column as bare buttons.
#include "tests/headless.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>

#include <set>

#include "app/app.h"

namespace qtest {

namespace {
// A press reaches the application's event handler, as a press in the real window does.
void Pressed(Fl_Widget *w, void *) {
  TEvent event{TEvent::kGadgetAction, w};
  MainAPP::eventhook(0, &event, App);
}
} // namespace

TRecordingWindowMgr::TRecordingWindowMgr() : column_(new Fl_Group(0, 0, 1, 1)) {
  column_->end(); // so that no other widget lands in it
}

TRecordingWindowMgr::~TRecordingWindowMgr() {
  delete column_;
}

int32_t TRecordingWindowMgr::SetStoryArea(const std::string &text) {
  pane.assign(text.c_str()); // like the pane, a text ends at its first NUL
  return 0;
}

int32_t TRecordingWindowMgr::AppendStoryArea(const std::string &text) {
  pane.append(text.c_str());
  return 0;
}

int32_t TRecordingWindowMgr::ChangeStoryImage(const std::string &path) {
  picture = path;
  pictures.push_back(path);
  return 0;
}

// Fills the first free slot, as the column does, with a button that is in no window; its y is
// its place in the column, the lowest place no other button holds.
uint8_t TRecordingWindowMgr::Window_Main_Create_Choice_Btn(uint16_t category, int32_t target,
                                                           const std::string &label) {
  if (ChoiceBtnNum >= ChoiceBtnMAX)
    return 255;
  std::set<int> taken;
  for (TActionData *slot : TActionData::Walk())
    if (slot->btnGadgetID)
      taken.insert(slot->btnGadgetID->y());
  int place = 0;
  while (taken.count(place))
    ++place;
  for (TActionData *slot : TActionData::Walk()) {
    ActionDataList = slot;
    if (slot->btnGadgetID)
      continue;
    auto *b = new Fl_Button(0, place, 1, 1);
    column_->add(b);
    b->copy_label(label.c_str());
    b->callback(Pressed);
    slot->btnGadgetID = b;
    slot->category = category;
    slot->target = target;
    return ++ChoiceBtnNum;
  }
  return 255;
}

void StartHeadless() {
  StartGame([]() -> TWindowMgr * { return new TRecordingWindowMgr(); });
}

TRecordingWindowMgr *Recorder() {
  return dynamic_cast<TRecordingWindowMgr *>(WindowMgr);
}

} // namespace qtest
