// Story map: prints the book's rooms and choices as a Graphviz DOT graph, straight from the tables.
#include <algorithm>
#include <cstdio>
#include <map>
#include <queue>
#include <set>
#include <sstream>
#include <string>

#include "content/book_facts.h"
#include "content/codes.h"
#include "content/endings.h"
#include "content/map_words.h"
#include "content/tables.h"

namespace {

// The widest line of an edge label, in characters: narrow labels keep the map narrow enough to
// read at the width of a page.
constexpr std::size_t kLine = 14;

using content::kChoiceCount;
using content::kChoiceTable;
using content::kRoomCount;
using content::kRoomTable;
using content::TRoomRow;

constexpr int kStartRoom = content::kFirstRoom;

const TRoomRow *Room(int id) {
  for (const TRoomRow &r : kRoomTable)
    if (r.id == id)
      return &r;
  return nullptr;
}

int ChoicesIn(int room) {
  int n = 0;
  for (const content::TChoiceRow &c : kChoiceTable)
    n += c.roomNum == room;
  return n;
}

bool IsLosing(const TRoomRow &r) {
  return content::IsLosingRoom(r);
}

bool IsEnding(const TRoomRow &r) {
  return content::IsEndingRoom(r.id);
}

// Where one room's choices part between an ending and a loss, the loss hangs a row lower: two such
// rooms side by side would otherwise draw their four edges as a cross.
bool LeadsToAnEnding(int room) {
  for (const content::TChoiceRow &c : kChoiceTable) {
    const TRoomRow *from = Room(c.roomNum);
    const TWay *dir = WayOf(c.actionItem);
    if (from && dir && c.roomNum == room && content::IsEndingRoom(ExitOf(*from, dir->code)))
      return true;
  }
  return false;
}

// Where a choice leads, or 0 when its room or direction is missing.
int Target(const content::TChoiceRow &c) {
  const TRoomRow *from = Room(c.roomNum);
  const TWay *dir = WayOf(c.actionItem);
  return from && dir ? ExitOf(*from, dir->code) : 0;
}

// Every choice of the room loses.
bool AllLose(int room) {
  for (const content::TChoiceRow &c : kChoiceTable)
    if (c.roomNum == room && !IsLosing(*Room(Target(c))))
      return false;
  return true;
}

// The rooms of the shortest way from the start to the ending where the city is spared. The map
// draws them as one straight column, so the best route reads top to bottom and no edge of it runs
// round the page.
std::set<int> BestRoute() {
  int goal = 0;
  for (const content::TEndingRow &e : content::kEndingTable)
    if (e.outcome == content::TOutcome::kCitySaved)
      goal = e.room;
  std::map<int, int> cameFrom{{kStartRoom, 0}};
  std::queue<int> next;
  next.push(kStartRoom);
  while (!next.empty() && !cameFrom.count(goal)) {
    const int room = next.front();
    next.pop();
    for (const content::TChoiceRow &c : kChoiceTable) {
      const int to = Target(c);
      if (c.roomNum == room && Room(to) && !cameFrom.count(to)) {
        cameFrom[to] = room;
        next.push(to);
      }
    }
  }
  std::set<int> route;
  for (int room = cameFrom.count(goal) ? goal : 0; room != 0; room = cameFrom[room])
    route.insert(room);
  return route;
}

// Text inside a double-quoted DOT string.
std::string Quoted(const char *text) {
  std::string out = "\"";
  for (const char *p = text; *p; ++p) {
    if (*p == '"' || *p == '\\')
      out += '\\';
    out += *p;
  }
  return out + '"';
}

const content::TEndingRow *EndingRow(int room) {
  for (const content::TEndingRow &e : content::kEndingTable)
    if (e.room == room)
      return &e;
  return nullptr;
}

// A long line broken at the space that leaves its two halves most nearly equal, so an ending's box
// stays narrow.
std::string TwoLines(const std::string &text) {
  std::size_t best = std::string::npos, longest = text.size();
  for (std::size_t i = text.find(' '); i != std::string::npos; i = text.find(' ', i + 1))
    if (std::max(i, text.size() - i - 1) < longest) {
      best = i;
      longest = std::max(i, text.size() - i - 1);
    }
  return best == std::string::npos ? text : text.substr(0, best) + "\\n" + text.substr(best + 1);
}

std::string Role(const TRoomRow &r) {
  if (r.id == kStartRoom)
    return "start";
  if (IsEnding(r)) {
    const content::TEndingRow *e = EndingRow(r.id);
    return e ? TwoLines(std::string("ending: ") + e->summary) : "ending";
  }
  if (IsLosing(r)) {
    for (const content::TLossRow &l : content::kLossTable)
      if (l.room == r.id)
        return std::string("lost: ") + l.cause;
    return "lost";
  }
  int n = ChoicesIn(r.id);
  return n == 1 ? "read on" : std::to_string(n) + " choices";
}

void PrintRoom(const TRoomRow &r) {
  std::string style;
  if (r.id == kStartRoom) {
    style = ", style=\"filled,bold\", penwidth=2.5, fillcolor=\"#bfe3b4\"";
  } else if (IsEnding(r)) {
    const content::TEndingRow *e = EndingRow(r.id);
    if (e && e->outcome == content::TOutcome::kDied)
      style = ", shape=doubleoctagon, style=filled, penwidth=2, fillcolor=\"#5a5a66\", "
              "fontcolor=white, color=\"#9a4a4a\"";
    else
      style = ", style=\"filled,bold\", penwidth=2, fillcolor=\"#f7d57a\"";
  } else if (IsLosing(r)) {
    style = ", style=filled, fillcolor=\"#f3bcbc\", color=\"#9a4a4a\"";
  }
  if (BestRoute().count(r.id))
    style += ", group=best";
  std::string label = std::string(r.name) + "\\n" + Role(r);
  std::printf("  s%u [label=\"%s\"%s];\n", static_cast<unsigned>(r.id), label.c_str(),
              style.c_str());
}

// The words of a choice as an edge label: the choice's own, or its short words when it is too long
// for an edge; empty when a long choice has none. Wrapped into short lines.
std::string EdgeWords(const content::TChoiceRow &c) {
  std::string words = c.desc;
  for (const content::TMapLabelRow &l : content::kMapLabelTable)
    if (l.choice == c.id)
      words = l.words;
  if (words.size() > content::kMapLabelMax)
    return "";
  // Each line as full as it can be without passing kLine characters; a longer word stands alone.
  std::string out, line;
  std::istringstream in(words);
  for (std::string word; in >> word;) {
    if (!line.empty() && line.size() + 1 + word.size() > kLine) {
      out += line + "\\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  out += line;
  // Inside DOT's quotes; the line breaks above are DOT's own.
  std::string escaped;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '"' || (out[i] == '\\' && out.compare(i, 2, "\\n") != 0))
      escaped += '\\';
    escaped += out[i];
  }
  return escaped;
}

} // namespace

int main() {
  for (const TRoomRow &r : kRoomTable)
    if (!Room(r.id) || Room(r.id) != &r) {
      std::fprintf(stderr, "storymap: room %u appears twice\n", static_cast<unsigned>(r.id));
      return 1;
    }

  std::printf(
      "// Qorvane story map, made by tools/storymap from the room and choice tables: do not "
      "edit.\n");
  std::printf("digraph qorvane {\n");
  std::printf("  graph [label=\"Qorvane: %zu sections, %zu choices\\ngreen: the start; gold: the "
              "endings you live through\\ndark: the ending you do not; red: lost, &#8634; restarts "
              "at Section 1\", labelloc=t, fontsize=16, "
              "fontname=\"DejaVu Sans\", rankdir=TB, nodesep=0.1, ranksep=0.35];\n",
              kRoomCount, kChoiceCount);
  std::printf("  node [shape=box, style=rounded, fontname=\"DejaVu Sans\", fontsize=12];\n");
  std::printf("  edge [fontname=\"DejaVu Sans\", fontsize=12, color=\"#404040\"];\n");
  for (const TRoomRow &r : kRoomTable)
    PrintRoom(r);

  const std::set<int> best = BestRoute();
  std::map<int, int> lossesDrawn;
  for (const content::TChoiceRow &c : kChoiceTable) {
    const TRoomRow *from = Room(c.roomNum);
    const TWay *dir = WayOf(c.actionItem);
    if (!from || !dir) {
      std::fprintf(stderr, "storymap: choice %u has no room or no direction\n",
                   static_cast<unsigned>(c.id));
      return 1;
    }
    const int to = ExitOf(*from, dir->code);
    if (!Room(to)) {
      std::fprintf(stderr, "storymap: choice %u goes %s from room %u, where there is no exit\n",
                   static_cast<unsigned>(c.id), dir->name, static_cast<unsigned>(c.roomNum));
      return 1;
    }
    if (IsLosing(*from)) {
      // A restart leads back to Section 1; a mark beside the losing room stands for it, so no
      // edge crosses the whole map.
      std::printf("  r%u [label=\"&#8634;\", shape=circle, width=0.3, fixedsize=true, fontsize=12, "
                  "color=\"#9a4a4a\", fontcolor=\"#9a4a4a\", tooltip=%s];\n",
                  static_cast<unsigned>(c.roomNum), Quoted(c.desc).c_str());
      std::printf("  s%u -> r%u [arrowsize=0.5, minlen=1, color=\"#9a4a4a\", "
                  "fontcolor=\"#9a4a4a\", tooltip=%s];\n",
                  static_cast<unsigned>(c.roomNum), static_cast<unsigned>(c.roomNum),
                  Quoted(c.desc).c_str());
      std::printf("  { rank=same; s%u; r%u; }\n", static_cast<unsigned>(c.roomNum),
                  static_cast<unsigned>(c.roomNum));
      continue;
    }
    const std::string words = EdgeWords(c);
    if (words.empty()) {
      std::fprintf(stderr,
                   "storymap: choice %u is too long for the map; give it short words in "
                   "content/map_words.h\n",
                   static_cast<unsigned>(c.id));
      return 1;
    }
    // A room's losses hang on alternate rows, so they stack instead of all standing in one
    // wide row. Where every choice loses, each hangs a row below the one before; off a section
    // of the best route they stand in one row beside the route's next section, so none has to
    // reach across the route's fan of choices; beside an ending, a loss starts a row lower.
    int minlen = 1;
    if (IsLosing(*Room(to))) {
      const int drawn = lossesDrawn[c.roomNum]++;
      const int row = AllLose(c.roomNum) ? drawn : best.count(c.roomNum) ? 0 : drawn % 2;
      minlen = 1 + row + (LeadsToAnEnding(c.roomNum) ? 1 : 0);
    }
    std::printf("  s%u -> s%d [%slabel=\"%s\", tooltip=%s];\n", static_cast<unsigned>(c.roomNum),
                to, minlen > 1 ? ("minlen=" + std::to_string(minlen) + ", ").c_str() : "",
                words.c_str(), Quoted(c.desc).c_str());
  }
  std::printf("}\n");
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
