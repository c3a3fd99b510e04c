// Reading the pane and the choice column, in the real window or the recording front end.
#include "tests/probe/window_probe.h"

#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>

#include <algorithm>
#include <cstdlib>

#include "tests/probe/headless.h"
#include "window/window_mgr.h"

namespace qtest {

// The recording front end holds the pane as a string; the real buffer's text() returns a malloc'd
// copy, freed here.
std::string PaneText() {
  if (TRecordingWindowMgr *r = Recorder())
    return r->pane;
  char *t = WindowMgr->storyText->buffer()->text();
  std::string s = t ? t : "";
  std::free(t);
  return s;
}

// Slots without a button are skipped; sorting by y gives top-to-bottom screen order whatever the
// slots' order.
std::vector<Fl_Button *> ChoiceButtons() {
  std::vector<Fl_Button *> out;
  for (TActionData *slot : TActionData::Walk())
    if (slot->btnGadgetID)
      out.push_back(slot->btnGadgetID);
  std::sort(out.begin(), out.end(), [](Fl_Button *a, Fl_Button *b) { return a->y() < b->y(); });
  return out;
}

std::vector<std::string> ChoiceLabels() {
  std::vector<std::string> out;
  for (Fl_Button *b : ChoiceButtons())
    out.push_back(b->label() ? b->label() : "");
  return out;
}

// The first button from the top whose label matches exactly; null when none does, including
// unlabelled buttons.
Fl_Button *ButtonLabelled(const std::string &label) {
  for (Fl_Button *b : ChoiceButtons())
    if (b->label() && label == b->label())
      return b;
  return nullptr;
}

} // namespace qtest
