// The desktop's accessibility switch, watched on the session bus with a few hundred lines of our
// own D-Bus: the game loads its screen-reader module only when the switch is on, so a player
// without a screen reader gets no D-Bus or GLib library in the game and no memory spent on them.
#pragma once

namespace a11y_switch {

// Starts watching the session bus for the accessibility switch. Calls turnedOn(data) from FLTK's
// event loop, once, the first time IsEnabled or ScreenReaderEnabled (interface org.a11y.Status,
// object /org/a11y/bus, bus name org.a11y.Bus) is true: at start, or later when it is turned on
// or when org.a11y.Bus first appears with it on. Does nothing and writes nothing when there is no
// session bus. Never blocks.
//
// The bus is DBUS_SESSION_BUS_ADDRESS's first unix address that accepts the connection, else
// $XDG_RUNTIME_DIR/bus when that variable is not set; no bus is ever started, and neither is the
// accessibility bus's launcher. Anything the bus sends that is not well formed ends the watch
// without a word, as does the bus going away. A watch already running is stopped first.
void Watch(void (*turnedOn)(void *), void *data);

// Closes the connection and removes its descriptor from FLTK's loop (safe to call any time).
void Stop();

} // namespace a11y_switch
