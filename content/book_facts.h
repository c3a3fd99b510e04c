// The facts of this book that the engine and the tools act on: where it starts and ends, the red
// book, the wise man, and the message that closes the game.
#pragma once

#include <cstdint>
#include <string>

#include "content/codes.h"
#include "content/endings.h"
#include "content/tables.h"

namespace content {

// Where a game and every restart begin.
inline constexpr uint16_t kFirstRoom = 1;

// The rooms of the endings table end the game: shown with the closing message, not the prompt.
inline bool IsEndingRoom(uint16_t room) {
  for (const TEndingRow &e : kEndingTable)
    if (e.room == room)
      return true;
  return false;
}

// A losing room sends the reader back to the start: its one way out is north to the first room.
template <class TRoom> bool IsLosingRoom(const TRoom &r) {
  return r.n == kFirstRoom && !r.s && !r.e && !r.w && !r.u && !r.d;
}

// The red book: a player holding it is offered its use in one room, where it runs two triggers
// (each then switched off) and offers a way up under the other buttons.
struct TRedBook {
  int32_t item;
  uint16_t room;
  const char *label;
  uint16_t triggers[2];
  TDirection way;
  int32_t wayTarget;
};
inline constexpr TRedBook kRedBook = {6, 9, "Use Red Book", {2, 3}, kUp, 10};

// The wise man: asking him runs his trigger and then the prompt.
inline constexpr int32_t kWiseManId = 14;
inline constexpr uint16_t kWiseManTrigger = 4;

// Appended instead of the prompt when an ending room is shown.
inline std::string ClosingMessage() {
  return std::string("\n") + "Congratulations! You have completed the game. Thanks for playing!" +
         "\n\n" + "Visit " + kPublisherUrl + " for more games and information." + "\n\n" +
         "Game Over" + "\n";
}

} // namespace content
