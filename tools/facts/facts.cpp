// Prints the book's and the window's facts for scripts, so that none of them reads C++ sources.
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "content/book_facts.h"
#include "content/tables.h"
#include "content/title.h"
#include "window/layout.h"

namespace {

// Looks up a room by a linear scan of kRoomTable and returns the first row with that id, or
// nullptr when none has it.
const content::TRoomRow *Room(uint16_t id) {
  for (const content::TRoomRow &r : content::kRoomTable)
    if (r.id == id)
      return &r;
  return nullptr;
}

// The plates in the order the rooms first name them, by name alone ("brownBox").
std::vector<std::string> Plates() {
  std::vector<std::string> out;
  std::set<std::string> seen;
  for (const content::TRoomRow &r : content::kRoomTable) {
    std::string name = r.imgFn;
    // Keeps what follows the last slash; with no slash, rfind gives npos and npos + 1 wraps to 0,
    // so the whole name stays. For example, "pics/brownBox.png" becomes "brownBox.png" here and
    // "brownBox" on the next line.
    name = name.substr(name.rfind('/') + 1);
    name = name.substr(0, name.rfind('.'));
    // insert reports true only the first time a name is seen, so each plate is listed once, in the
    // order of the room that first uses it.
    if (seen.insert(name).second)
      out.push_back(name);
  }
  return out;
}

// Each fact pairs the argument that selects it, the text shown in the usage list and the function
// that prints it to stdout.
struct TFact {
  const char *name;
  const char *what;
  void (*print)();
};

const TFact kFacts[] = {
    {"title", "the window's title", [] { std::printf("%s\n", kAppTitle); }},
    {"first-picture", "the first room's picture, relative to the game's folder",
     [] { std::printf("%s\n", Room(content::kFirstRoom)->imgFn); }},
    {"plates", "the plates the rooms name, one a line, in order of first use",
     [] {
       for (const std::string &p : Plates())
         std::printf("%s\n", p.c_str());
     }},
    {"window", "the window's width and height",
     [] { std::printf("%d %d\n", layout::kWindowW, layout::kWindowH); }},
    {"panel", "the picture panel: x y width height",
     [] {
       std::printf("%d %d %d %d\n", layout::kPanelX, layout::kPanelY, layout::kPanelW,
                   layout::kPanelH);
     }},
    {"column", "the choice column: x top width button-height step",
     [] {
       std::printf("%d %d %d %d %d\n", layout::kChoiceX, layout::kChoiceTop, layout::kChoiceW,
                   layout::kBtnH, layout::kBtnStep);
     }},
};

} // namespace

int main(int argc, char **argv) {
  // Anything but exactly one argument prints the usage with every fact's name and description, and
  // exits with 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: qorvane-facts FACT\n");
    for (const TFact &f : kFacts)
      std::fprintf(stderr, "  %-14s %s\n", f.name, f.what);
    return 2;
  }
  for (const TFact &f : kFacts)
    if (std::strcmp(argv[1], f.name) == 0) {
      f.print();
      return 0;
    }
  std::fprintf(stderr, "qorvane-facts: no fact '%s'\n", argv[1]);
  return 2;
}
