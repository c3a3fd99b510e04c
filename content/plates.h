// The plates as the screen reader tells them: one or two sentences of what each picture shows.
#pragma once

#include <cstddef>

namespace content {

inline constexpr std::size_t kPlateCount = 9;

struct TPlateRow {
  const char *file;        // as the room table names it, e.g. "data/media/img/brownBox.jpg"
  const char *description; // what a sighted reader sees there, true to every room that shows it
};

extern const TPlateRow kPlateTable[kPlateCount];

// The description of the plate a room table names, or "" for a picture the book does not have.
const char *PlateDescription(const char *file);

} // namespace content
