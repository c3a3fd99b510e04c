// What the game shows, read one way by the tests and the benchmark: the pane and the column.
#pragma once

#include <FL/Fl_Button.H>

#include <string>
#include <vector>

namespace qtest {

// The story pane's text (the recording front end's, when that one runs).
std::string PaneText();
// The choice buttons in the column, top to bottom.
std::vector<Fl_Button *> ChoiceButtons();
std::vector<std::string> ChoiceLabels();
// The first button of the column with this label, or null.
Fl_Button *ButtonLabelled(const std::string &label);

} // namespace qtest
