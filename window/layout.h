// The main window's geometry, in layout units (device pixels divided by the factor). Its title
// is the book's (content/title.h).
#pragma once

namespace layout {

inline constexpr int kWindowW = 800;
inline constexpr int kWindowH = 600;
inline constexpr int kMargin = 4;
// The story pane fills the left half.
inline constexpr int kStoryX = kMargin, kStoryY = kMargin;
inline constexpr int kStoryW = kWindowW / 2 - kMargin, kStoryH = kWindowH - kMargin;
// The illustration panel, top right.
inline constexpr int kPanelX = kWindowW / 2 + kMargin, kPanelY = kMargin;
inline constexpr int kPanelW = 384, kPanelH = 264;
// The column of up to eight choice buttons, from the middle of the window down.
inline constexpr int kChoiceX = kPanelX, kChoiceTop = kWindowH / 2 + kMargin;
inline constexpr int kChoiceW = kPanelW;
inline constexpr int kBtnH = 28;
inline constexpr int kBtnStep = 30;
// The two fixed buttons share the bottom row of the right half.
inline constexpr int kFixedY = kWindowH / 2 + 244;
inline constexpr int kFixedW = kPanelW / 2;
inline constexpr int kVisitUrlX = kPanelX, kInstructionsX = kPanelX + kFixedW;

static_assert(kChoiceTop + 8 * kBtnStep <= kFixedY, "eight choices fit above the fixed buttons");
static_assert(kFixedY + kBtnH <= kWindowH, "the fixed buttons are inside the window");
static_assert(kPanelX + kPanelW <= kWindowW, "the panel is inside the window");

} // namespace layout
