// The desktop's settings as an X11 settings daemon publishes them (XSETTINGS): the reading of
// one integer setting out of the property's bytes, which come from another program.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xsettings {

// Finds the integer setting `name` (for example "Net/DoubleClickTime") in the bytes of an
// _XSETTINGS_SETTINGS property. False when it is not there, is not an integer, or the bytes are
// not a whole, well-formed list up to it; nothing is read outside [data, data + size).
bool FindInt(const unsigned char *data, size_t size, const char *name, int32_t &value);

} // namespace xsettings
