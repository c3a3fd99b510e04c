// The recording front end: the story pane as a string and the choice column as bare buttons.
#include "tests/probe/headless.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>

#include "app/app.h"
#include "window/layout.h"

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

// A bare button in no window, with the geometry the column would give it.
Fl_Button *TRecordingWindowMgr::MakeChoiceButton(int place, const std::string &label) {
  using namespace layout;
  auto *b = new Fl_Button(kChoiceX, kChoiceTop + kBtnStep * place, kChoiceW, kBtnH);
  column_->add(b);
  b->copy_label(label.c_str());
  b->callback(Pressed);
  return b;
}

void StartHeadless() {
  StartGame([]() -> TWindowMgr * { return new TRecordingWindowMgr(); });
}

TRecordingWindowMgr *Recorder() {
  return dynamic_cast<TRecordingWindowMgr *>(WindowMgr);
}

} // namespace qtest
