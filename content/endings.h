// The book's endings: the rooms that end the game, and how each turns out for the story map.
#pragma once

#include <cstdint>

namespace content {

enum class TOutcome : uint8_t { kCitySaved, kSurvived, kDied };

struct TEndingRow {
  uint16_t room;
  TOutcome outcome;
  const char *summary; // a few words for a map or a list of endings
};

inline constexpr TEndingRow kEndingTable[] = {
    {9, TOutcome::kCitySaved, "you escape, the city is spared"},
    {18, TOutcome::kSurvived, "you escape, the city burns"},
    {23, TOutcome::kDied, "you die in the building"},
};

} // namespace content
