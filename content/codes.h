// The engine's numbers by name: directions, button, trigger and entity categories.
#pragma once

#include <cstdint>

// A direction is also the category of the choice button that follows that exit.
enum TDirection : uint16_t { kNorth = 1, kSouth = 2, kEast = 3, kWest = 4, kUp = 5, kDown = 6 };

// What a choice button does besides moving (its category, when it is not a direction).
enum TButtonCategory : uint16_t {
  kExamineButton = 7,
  kAskButton = 8,
  kInertButton = 9, // does nothing, like every number not named here
  kTakeButton = 10,
  kUseButton = 11
};

// What a trigger does when it fires.
enum TTriggerCategory : uint16_t {
  kShowTextTrigger = 1, // appends its text
  kPathwayTrigger = 8,  // gives room `target` an up exit to room `targetValue`
  kChainTrigger = 10,   // fires trigger `target`; the only kind that fires on entering a room
  kAlertTrigger = 11,   // sets the alertness of entity `target` to `targetValue`
};

// The entity category that is asked and alerted; no other category is looked at.
enum TEntityCategory : uint8_t { kCharacter = 2 };

// One row per direction: its code, its name and the label of its hint button. ExitOf below
// says which exit field each code follows.
struct TWay {
  TDirection code;
  const char *name;
  const char *hint;
};

inline constexpr TWay kWays[] = {
    {kNorth, "North", "Go North"}, {kSouth, "South", "Go South"}, {kEast, "East", "Go East"},
    {kWest, "West", "Go West"},    {kUp, "Up", "Go Up"},          {kDown, "Down", "Go Down"},
};

static_assert(sizeof kWays / sizeof kWays[0] == kDown, "one row for each direction");
static_assert(kWays[0].code == kNorth && kWays[1].code == kSouth && kWays[2].code == kEast &&
                  kWays[3].code == kWest && kWays[4].code == kUp && kWays[5].code == kDown,
              "the rows follow the direction codes, north first");

// The row of a direction code, or null for any other number.
inline const TWay *WayOf(uint16_t code) {
  for (const TWay &w : kWays)
    if (w.code == code)
      return &w;
  return nullptr;
}

inline bool IsDirection(uint16_t code) {
  return WayOf(code) != nullptr;
}

// The exit of a room, or of a row of the room table, in a direction: 0 for no exit and for a
// number that is no direction.
template <class TRoom> int32_t ExitOf(const TRoom &r, uint16_t code) {
  switch (code) {
  case kNorth: return r.n;
  case kSouth: return r.s;
  case kEast: return r.e;
  case kWest: return r.w;
  case kUp: return r.u;
  case kDown: return r.d;
  default: return 0;
  }
}
