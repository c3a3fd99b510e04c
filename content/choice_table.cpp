// The book's 47 choices: one option per row, bound to an exit of its room by its direction.
#include "content/tables.h"

namespace content {

namespace {
// Label of the one choice in each of 15 rooms (4 to 7, 11, 13 to 15, 19, 22, 24, 26, 27, 29 and
// 30), always bound to north, the exit that IsLosingRoom requires to lead back to the first room.
// The benchmark's game_bench_main keeps its own copy of this text and finds the button by its
// exact label. If the two differ, its third press in each move finds no button, reports
// error_no_button and ends the process with status 2. Keeping one array here gives all 15 rows the
// same text.
constexpr char kRestart[] = "Restart the story and try again.";
} // namespace

// clang-format off
// id, room, direction, value, active, label
constexpr TChoiceRow kChoiceTable[kChoiceCount] = {
    { 1,  1, kNorth, 0, 1, "Continue the adventure..."},
    { 2,  2, kNorth, 0, 1, "Cut the thin wires that run down from the three switches to the control board"},
    { 3,  2, kSouth, 0, 1, "Smash the control board before it can finish counting"},
    { 4,  2, kEast,  0, 1, "Take a closer look at the battery pack"},
    { 5,  2, kWest,  0, 1, "Ignore the letter and cut the leads to the transmitter's antenna"},
    { 6,  2, kUp,    0, 1, "Carry the box out of the building and let it go off somewhere else"},
    { 7,  3, kNorth, 0, 1, "Answer that you have restarted fewer than four times: make for the fire door"},
    { 8,  3, kSouth, 0, 1, "Answer that you have restarted four or more times: make for the fire door"},
    { 9,  4, kNorth, 0, 1, kRestart},
    {10,  5, kNorth, 0, 1, kRestart},
    {11,  6, kNorth, 0, 1, kRestart},
    {12,  7, kNorth, 0, 1, kRestart},
    {13,  8, kNorth, 0, 1, "Grip the whole twisted bundle of wires and tear it out of the battery housing in one hard pull"},
    {14,  8, kSouth, 0, 1, "Cut the two single wires that lead from the control board to the detonator"},
    {15,  8, kEast,  0, 1, "Cut the transmitter's power wires"},
    {16,  8, kWest,  0, 1, "Leave the wires alone for now and take a proper look at the transmitter first"},
    {17, 10, kNorth, 0, 1, "Continue..."},
    {18, 11, kNorth, 0, 1, kRestart},
    {19, 12, kNorth, 0, 1, "Continue..."},
    {20, 13, kNorth, 0, 1, kRestart},
    {21, 14, kNorth, 0, 1, kRestart},
    {22, 15, kNorth, 0, 1, kRestart},
    {23, 16, kNorth, 0, 1, "Decide that this box is the only bomb, leave the transmitter and run for your life"},
    {24, 16, kSouth, 0, 1, "Cut the leads from the transmitter to its antenna"},
    {25, 16, kEast,  0, 1, "Turn the tuning wheel and simply change the radio's frequency"},
    {26, 17, kNorth, 0, 1, "Slit through the tape on the box's top flaps with the box-knife"},
    {27, 17, kSouth, 0, 1, "Cut a small hole in the side of the box with the knife and look in"},
    {28, 17, kEast,  0, 1, "Carry the box into the apartment and look at it under the kitchen lamp"},
    {29, 19, kNorth, 0, 1, kRestart},
    {30, 20, kNorth, 0, 1, "Answer that you have restarted fewer than four times: run for the street"},
    {31, 20, kSouth, 0, 1, "Answer that you have restarted four or more times: run for the street"},
    {32, 21, kNorth, 0, 1, "Cut the two wires of the reset switch"},
    {33, 21, kSouth, 0, 1, "Cut the two wires of the on/off switch"},
    {34, 21, kEast,  0, 1, "Cut the two wires of the disarm switch"},
    {35, 21, kWest,  0, 1, "Draw all six wires together in one hand and cut through them at once"},
    {36, 22, kNorth, 0, 1, kRestart},
    {37, 24, kNorth, 0, 1, kRestart},
    {38, 25, kNorth, 0, 1, "Press down the switch marked RESET"},
    {39, 25, kSouth, 0, 1, "Press down the switch marked ON/OFF"},
    {40, 25, kEast,  0, 1, "Press down the switch marked DISARM"},
    {41, 25, kWest,  0, 1, "Leave the switches alone and peel the silver foil away from the panel to see what the rest of the device looks like"},
    {42, 26, kNorth, 0, 1, kRestart},
    {43, 27, kNorth, 0, 1, kRestart},
    {44, 28, kNorth, 0, 1, "Answer that you have restarted fewer than four times: run for the street"},
    {45, 28, kSouth, 0, 1, "Answer that you have restarted four or more times: run for the street"},
    {46, 29, kNorth, 0, 1, kRestart},
    {47, 30, kNorth, 0, 1, kRestart},
};
// clang-format on

static_assert(kChoiceTable[kChoiceCount - 1].id == kChoiceCount,
              "the choice table must end with choice 47");

} // namespace content
