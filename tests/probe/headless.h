// A window manager without a window: it records what the engine asks to show, so the engine's
// tests run without an X server and read as a transcript of the story.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "window/window_mgr.h"

class Fl_Group;

namespace qtest {

class TRecordingWindowMgr : public TWindowMgr {
public:
  TRecordingWindowMgr();
  ~TRecordingWindowMgr() override;
  // The screen seam of the window manager, recorded instead of drawn; the slots stay the window
  // manager's own.
  int32_t SetStoryArea(const std::string &text) override;
  int32_t AppendStoryArea(const std::string &text) override;
  int32_t ChangeStoryImage(const std::string &path) override;
  Fl_Button *MakeChoiceButton(int place, const std::string &label) override;
  // There is no window to open.
  int32_t Open_Window_Main_Choose() override { return 0; }

  std::string pane;                  // the story pane's text
  std::string picture;               // the path of the last picture asked for
  std::vector<std::string> pictures; // every picture asked for, in order

private:
  // Owns the choice buttons, as the real window does, so none is lost when the slots forget it.
  Fl_Group *column_;
};

// Runs the real start-up with the recording front end in place of the window.
void StartHeadless();
// The recording front end, or null when the real window runs.
TRecordingWindowMgr *Recorder();

} // namespace qtest
