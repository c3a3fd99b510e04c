// Short words for the story map: why each losing room is lost, and the deciding words of long
// choices.
#pragma once

#include <cstdint>

namespace content {

// A map edge holds this many characters; a longer choice is drawn with its short words below.
inline constexpr unsigned kMapLabelMax = 48;

struct TLossRow {
  uint16_t room;
  const char *cause; // two or three words, enough to tell one loss from another
};

inline constexpr TLossRow kLossTable[] = {
    {4, "side wire cut"},    {5, "second detonator"},  {6, "disarm pressed"},
    {7, "reset wires cut"},  {11, "reset pressed"},    {13, "second battery"},
    {14, "board smashed"},   {15, "on/off wires cut"}, {19, "cutters jam"},
    {22, "box picked up"},   {24, "radio power cut"},  {26, "front doors stuck"},
    {27, "lifted to carry"}, {29, "disarm wires cut"}, {30, "on/off pressed"},
};

// The choice's own words in their order, "..." where words are left out; the words that set a
// choice apart from the others of its room stay, and a count answer keeps both halves.
struct TMapLabelRow {
  uint16_t choice;
  const char *words;
};

inline constexpr TMapLabelRow kMapLabelTable[] = {
    {2, "Cut the thin wires...from the three switches..."},
    {3, "Smash the control board..."},
    {5, "Ignore the letter...cut the leads...antenna"},
    {6, "Carry the box out of the building..."},
    {7, "...fewer than four times: make for the fire door"},
    {8, "...four or more times: make for the fire door"},
    {13, "Grip the whole twisted bundle...tear it out..."},
    {14, "Cut the two single wires...to the detonator"},
    {16, "Leave the wires..."},
    {23, "...this box is the only bomb...run for your life"},
    {24, "Cut the leads..."},
    {25, "Turn the tuning wheel..."},
    {26, "Slit through the tape on the box's top flaps..."},
    {27, "Cut a small hole in the side of the box..."},
    {28, "Carry the box into the apartment...kitchen lamp"},
    {30, "...fewer than four times: run for the street"},
    {31, "...four or more times: run for the street"},
    {32, "...reset switch"},
    {33, "...on/off switch"},
    {34, "...disarm switch"},
    {35, "Draw all six wires...cut through them at once"},
    {38, "...RESET"},
    {39, "...ON/OFF"},
    {40, "...DISARM"},
    {41, "Leave the switches...peel the silver foil..."},
    {44, "...fewer than four times: run for the street"},
    {45, "...four or more times: run for the street"},
};

} // namespace content
