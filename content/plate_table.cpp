// The nine plates' descriptions, one row per picture in data/media/img/, sorted by file name.
#include "content/plates.h"

#include <cstring>

namespace content {

// A plate that several rooms show says only what all of them share, and nothing that a later
// room tells first.
// clang-format off
// file, description
constexpr TPlateRow kPlateTable[kPlateCount] = {
    {"data/media/img/3switches.jpg", "A small black panel sits in crimped silver foil inside the box: a red dot-matrix display reads 3:52 above push buttons labeled RESET, ON/OFF and DISARM. At one corner the foil lifts over colored wires."},
    {"data/media/img/CarryingBox.jpg", "A figure kneels in the dim corridor with both hands under the base of the closed cardboard box, by the open door under the bare bulb. A small window shows the dark skyline before dawn."},
    {"data/media/img/brownBox.jpg", "A parcel wrapped in brown paper and string stands on the mat outside an apartment door under a bare bulb. On top lie a white envelope, red-handled wire cutters and a box-knife."},
    {"data/media/img/buildingExplosion.jpg", "An upper floor of a brick apartment building is a black gap pouring smoke over the roof, every window around it blown out by the blast."},
    {"data/media/img/electronics.jpg", "The opened box holds gray blocks of explosive, a six-cell battery pack, a green control board wired to the switch panel and to a detonator, and in one corner a small black radio with a green light."},
    {"data/media/img/fire-escape.jpg", "A figure runs down a stairwell past the painted floor numbers 5 and 4, one hand on the rail, as a red alarm bell rings on the wall. A caged bulb lights the stairs."},
    {"data/media/img/flames.jpg", "A fireball bursts outward, white at its heart and orange at its edges, flinging dark fragments and bright shards through black smoke."},
    {"data/media/img/paperNote.jpg", "Two hands hold a typed sheet headed GOOD MORNING, AGENT over the corridor floor, beside a torn-open envelope and the string-tied parcel."},
    {"data/media/img/tunerCircuit.jpg", "A small black radio case shows a glowing green light and a knurled tuning wheel beside a numbered scale, a white scratch marking one setting. Two thin silver leads rise from its top toward the copper antenna wires."},
};
// clang-format on

// A row too few would compile, with the last row left empty.
static_assert(kPlateTable[kPlateCount - 1].file != nullptr, "one row for each of the nine plates");

const char *PlateDescription(const char *file) {
  if (file != nullptr)
    for (const TPlateRow &p : kPlateTable)
      if (std::strcmp(p.file, file) == 0)
        return p.description;
  return "";
}

} // namespace content
