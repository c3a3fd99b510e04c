// Screen-reader support, as the rest of the window sees it: started once, told when the screen
// changes. Nothing else of the game knows about it. The work is done by a module the game loads
// only once the desktop's accessibility switch is on, so a player without a screen reader pays
// for none of it.
#pragma once

#include <cstdint>

namespace a11y {

struct TScreen;

// Watches the desktop's accessibility switch; once it is on, loads the module and shows it the
// screen through describe(). press(id) is called from the event loop for every press a screen
// reader or another assistive tool makes through the module, with the button's id.
void Start(void (*describe)(TScreen &screen), void (*press)(uint32_t id));

// The screen has changed: the module is shown it again once the current event is handled (many
// changes in one event make one update). Costs nothing while no module is loaded.
void Changed();

// True once the module has been loaded.
bool Active();

// A new button id, never given before.
uint32_t NewButtonId();

} // namespace a11y
