// The story map in docs/ against the tables: the built tool must print docs/storymap.dot exactly.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/codes.h"
#include "content/endings.h"
#include "content/map_words.h"
#include "content/tables.h"
#include "tests/probe/files.h"
#include "tests/probe/process.h"

namespace {

// The room that room `from` leads to in direction `dir`, as the game reads the room table.
int Exit(int from, int dir) {
  for (const content::TRoomRow &r : content::kRoomTable)
    if (r.id == from)
      return ExitOf(r, static_cast<uint16_t>(dir));
  return 0;
}

// "..." in a label stands for words left out; the words left in are the choice's, in its order,
// and a label that neither starts nor ends with "..." starts and ends where the choice does.
bool OwnWordsInOrder(const std::string &label, const std::string &desc) {
  std::vector<std::string> pieces(1);
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (label.compare(i, 3, "...") == 0) {
      pieces.emplace_back();
      i += 2;
    } else {
      pieces.back() += label[i];
    }
  }
  std::size_t at = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].empty())
      continue;
    const std::size_t found = desc.find(pieces[i], at);
    if (found == std::string::npos || (i == 0 && found != 0))
      return false;
    at = found + pieces[i].size();
  }
  return !pieces.back().empty() ? at == desc.size() : true;
}

// A label cut before the noun it was heading for ("...from the three...") has lost its point.
bool EndsOnASmallWord(const std::string &label) {
  std::string last = label;
  while (!last.empty() && (last.back() == '.' || last.back() == ' '))
    last.pop_back();
  last = last.substr(last.rfind(' ') == std::string::npos ? 0 : last.rfind(' ') + 1);
  for (const char *small : {"the", "a", "an", "to", "from", "of", "and", "its", "with", "in", "for",
                            "at", "on", "that", "into", "two", "three", "six"})
    if (last == small)
      return true;
  return false;
}

TEST(StorymapTest, TheCommittedMapIsWhatTheTablesDraw) {
  qtest::TChild tool({QORVANE_STORYMAP}, QORVANE_SOURCE_DIR);
  ASSERT_TRUE(tool.Started());
  const std::string dot = tool.ReadAll();
  const int status = tool.WaitExit(30.0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the tool failed";

  const std::string committed = qtest::ReadFile(QORVANE_STORYMAP_DOT);
  ASSERT_FALSE(committed.empty()) << QORVANE_STORYMAP_DOT;
  EXPECT_EQ(dot, committed)
      << "docs/storymap.dot is out of step with the tables: run tools/assets/make-storymap.sh";

  // One node per room and one edge per choice, each edge from the choice's own room and labelled
  // with the start of the choice's own words; a losing room's restart goes to its own mark.
  const std::regex node(R"re(^  s(\d+) \[label="Section (\d+)\\n([^"]*)"(.*)\];$)re");
  const std::regex edge(
      R"re(^  s(\d+) -> ([sr])(\d+) \[(?:minlen=\d+, )?(?:label="([^"]*)", )?.*tooltip="([^"]*)")re");
  std::set<int> rooms;
  std::map<int, std::string> roomStyle, roomRole;
  std::multiset<int> edgeSources;
  std::map<int, std::set<std::string>> labelsOfRoom;
  size_t countEdges = 0;
  std::istringstream lines(dot);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, node)) {
      EXPECT_EQ(m[1], m[2]) << line;
      rooms.insert(std::stoi(m[1]));
      roomStyle[std::stoi(m[1])] = m[4];
      roomRole[std::stoi(m[1])] = m[3];
    } else if (std::regex_search(line, m, edge)) {
      SCOPED_TRACE(line);
      const int from = std::stoi(m[1]);
      edgeSources.insert(from);
      const content::TChoiceRow *choice = nullptr;
      for (const content::TChoiceRow &c : content::kChoiceTable)
        if (c.roomNum == from && m[5] == c.desc)
          choice = &c;
      ASSERT_NE(choice, nullptr) << "an edge whose tooltip is no choice of its room";
      if (m[2] == "r") {
        EXPECT_EQ(std::stoi(m[3]), from) << "a restart mark belongs to its own room";
        EXPECT_EQ(Exit(from, choice->actionItem), 1) << "only a way back to the start is a mark";
        continue;
      }
      EXPECT_EQ(std::stoi(m[3]), Exit(from, choice->actionItem))
          << "the edge goes where the choice does";
      EXPECT_NE(std::stoi(m[3]), 1) << "a restart drawn as an edge back across the map";
      const std::string words = std::regex_replace(std::string(m[4]), std::regex(R"(\\n)"), " ");
      const std::string desc = choice->desc;
      EXPECT_LE(words.size(), content::kMapLabelMax);
      EXPECT_TRUE(OwnWordsInOrder(words, desc)) << "not the choice's own words: " << words;
      EXPECT_FALSE(EndsOnASmallWord(words)) << "the cut drops the word that decides: " << words;
      EXPECT_TRUE(labelsOfRoom[from].insert(words).second) << "two choices of a room look alike";
      // Where the book asks how often the reader has restarted, the label keeps the count and
      // where the answer sends the reader.
      for (const char *count : {"fewer than four", "four or more"})
        if (desc.find(count) != std::string::npos) {
          ++countEdges;
          EXPECT_NE(words.find(count), std::string::npos) << "the label drops the count";
          const std::string where = desc.substr(desc.find(": "));
          EXPECT_EQ(words.size() - words.rfind(where), where.size()) << "the label drops " << where;
        }
    }
  }
  EXPECT_EQ(rooms.size(), content::kRoomCount);
  EXPECT_EQ(edgeSources.size(), content::kChoiceCount);
  for (int room : rooms) {
    size_t choices = 0;
    for (const content::TChoiceRow &c : content::kChoiceTable)
      choices += c.roomNum == room;
    EXPECT_EQ(edgeSources.count(room), choices) << "room " << room;
  }

  EXPECT_EQ(countEdges, 6u) << "two answers in each of the three rooms that ask";

  // A losing room says in two or three words how it was lost, and no two say the same.
  std::set<std::string> causes;
  for (const content::TRoomRow &r : content::kRoomTable) {
    if (r.n != 1 || r.s || r.e || r.w || r.u || r.d)
      continue;
    SCOPED_TRACE("room " + std::to_string(r.id));
    const std::string role = roomRole[r.id];
    ASSERT_EQ(role.rfind("lost: ", 0), 0u) << role;
    const std::string cause = role.substr(6);
    const auto words = std::count(cause.begin(), cause.end(), ' ') + 1;
    EXPECT_TRUE(words >= 2 && words <= 3) << cause;
    EXPECT_TRUE(causes.insert(cause).second) << "two losses told apart by nothing: " << cause;
  }

  // The ending in which the reader dies does not look like the two the reader lives through.
  std::set<std::string> lived, died;
  for (const content::TEndingRow &e : content::kEndingTable)
    (e.outcome == content::TOutcome::kDied ? died : lived).insert(roomStyle[e.room]);
  ASSERT_EQ(died.size(), 1u);
  EXPECT_EQ(lived.count(*died.begin()), 0u);
}

// The drawn map: no path crosses another, except where two meet at a section. Each edge's curve
// is read from the committed SVG and followed in short straight steps.
TEST(StorymapTest, NoTwoPathsCrossOnTheDrawnMap) {
  const std::string text = qtest::ReadFile(std::string(QORVANE_SOURCE_DIR) + "/docs/storymap.svg");
  ASSERT_FALSE(text.empty());
  using TPoint = std::array<double, 2>;
  struct TEdge {
    std::string from, to;
    std::vector<TPoint> line;
  };
  std::vector<TEdge> edges;
  const std::regex edge(R"re(<title>(\w+)&#45;&gt;(\w+)</title>[\s\S]*?<path[^>]* d="M([^"]+)")re");
  for (std::sregex_iterator it(text.begin(), text.end(), edge), end; it != end; ++it) {
    std::vector<double> n;
    std::string d = (*it)[3];
    std::replace(d.begin(), d.end(), 'C', ' ');
    std::replace(d.begin(), d.end(), ',', ' ');
    std::istringstream numbers(d);
    for (double v; numbers >> v;)
      n.push_back(v);
    ASSERT_TRUE(n.size() >= 8 && (n.size() - 2) % 6 == 0) << (*it)[0];
    TEdge e{(*it)[1], (*it)[2], {{n[0], n[1]}}};
    for (std::size_t i = 2; i + 6 <= n.size(); i += 6) {
      const TPoint p0 = e.line.back(), p1{n[i], n[i + 1]}, p2{n[i + 2], n[i + 3]},
                   p3{n[i + 4], n[i + 5]};
      for (int k = 1; k <= 16; ++k) {
        const double u = k / 16.0, v = 1 - u;
        TPoint q;
        for (int j = 0; j < 2; ++j)
          q[j] =
              v * v * v * p0[j] + 3 * v * v * u * p1[j] + 3 * v * u * u * p2[j] + u * u * u * p3[j];
        e.line.push_back(q);
      }
    }
    edges.push_back(e);
  }
  EXPECT_EQ(edges.size(), content::kChoiceCount) << "one drawn edge per choice";

  auto side = [](const TPoint &a, const TPoint &b, const TPoint &c) {
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
  };
  auto crosses = [&](const TEdge &a, const TEdge &b) {
    for (std::size_t i = 0; i + 1 < a.line.size(); ++i)
      for (std::size_t k = 0; k + 1 < b.line.size(); ++k) {
        const TPoint &p = a.line[i], &q = a.line[i + 1], &r = b.line[k], &t = b.line[k + 1];
        if (side(p, q, r) * side(p, q, t) < 0 && side(r, t, p) * side(r, t, q) < 0)
          return true;
      }
    return false;
  };
  for (std::size_t i = 0; i < edges.size(); ++i)
    for (std::size_t k = i + 1; k < edges.size(); ++k) {
      const TEdge &a = edges[i], &b = edges[k];
      if (a.from == b.from || a.from == b.to || a.to == b.from || a.to == b.to)
        continue;
      EXPECT_FALSE(crosses(a, b)) << a.from << "->" << a.to << " crosses " << b.from << "->" << b.to
                                  << ": run tools/assets/make-storymap.sh and look at the layout";
    }
}

// The shortest way to the ending where the city is spared (the rooms the map groups as "best") is
// drawn as one straight column: every one of its sections centred on the same x, so no edge of the
// winning route runs out to the margin and back.
TEST(StorymapTest, TheBestRouteRunsStraightDown) {
  const std::string d = qtest::ReadFile(QORVANE_STORYMAP_DOT),
                    text = qtest::ReadFile(std::string(QORVANE_SOURCE_DIR) + "/docs/storymap.svg");
  ASSERT_FALSE(d.empty() || text.empty());
  const std::regex best(R"re(^  (s\d+) \[.*group=best)re", std::regex::multiline);
  std::map<std::string, double> centre;
  for (std::sregex_iterator it(d.begin(), d.end(), best), end; it != end; ++it) {
    const std::regex node("<title>" + (*it)[1].str() +
                          R"re(</title>[\s\S]*?<text[^>]* x="([\d.]+)")re");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, node)) << (*it)[1];
    centre[(*it)[1]] = std::stod(m[1]);
  }
  ASSERT_GE(centre.size(), 3u) << "the route from the start to the best ending";
  for (const auto &[room, x] : centre)
    EXPECT_NEAR(x, centre.begin()->second, 1.0) << room << " stands out of the column";
}

// Shown at the width of a README or a screen, about 1000 px, the map's smallest words are still
// readable (at least 9 px), and no two pieces of writing lie on each other: every edge label's
// lines and the map's title, their boxes estimated from where the SVG puts each text and its
// font size, against each other and against every section box and restart mark.
TEST(StorymapTest, TheLabelsAreReadableAndApartAtPageWidth) {
  std::ifstream in(std::string(QORVANE_SOURCE_DIR) + "/docs/storymap.svg", std::ios::binary);
  ASSERT_TRUE(in);
  std::ostringstream svg;
  svg << in.rdbuf();
  const std::string text = svg.str();

  std::smatch m;
  ASSERT_TRUE(std::regex_search(text, m, std::regex(R"re(viewBox="[-\d.]+ [-\d.]+ ([\d.]+) )re")));
  const double width = std::stod(m[1]);

  struct TBox {
    double x0, y0, x1, y1;
    std::string what;
  };
  std::vector<TBox> boxes;
  double smallest = 1e9;
  // DejaVu Sans averages under half an em a character in these labels (Graphviz's own measure of
  // them); half an em leaves the estimate on the wide side without flagging labels set apart.
  constexpr double kEm = 0.5;
  const std::regex textRe(
      R"re(<text text-anchor="(\w+)" x="([-\d.]+)" y="([-\d.]+)"[^>]* font-size="([\d.]+)"[^>]*>([^<]*)</text>)re");
  auto textBoxes = [&](const std::string &part, const std::string &owner, bool keep) {
    for (std::sregex_iterator it(part.begin(), part.end(), textRe), end; it != end; ++it) {
      const double x = std::stod((*it)[2]), y = std::stod((*it)[3]), size = std::stod((*it)[4]);
      std::string words = (*it)[5];
      // An entity (&#39;, &#45;, &amp;) is one character on the page.
      words = std::regex_replace(words, std::regex("&[#\\w]+;"), "'");
      smallest = std::min(smallest, size);
      const double w = size * kEm * words.size();
      const double x0 = (*it)[1] == "middle" ? x - w / 2 : (*it)[1] == "end" ? x - w : x;
      if (keep)
        boxes.push_back({x0, y - 0.8 * size, x0 + w, y + 0.2 * size, owner + ": " + words});
    }
  };

  // Graphviz writes each node, edge and the graph's own title as a group headed by its title.
  const std::regex group(R"re(<g id="\w+" class="(node|edge|graph)">\s*<title>([^<]*)</title>)re");
  std::vector<std::smatch> heads;
  for (std::sregex_iterator it(text.begin(), text.end(), group), end; it != end; ++it)
    heads.push_back(*it);
  ASSERT_GT(heads.size(), content::kRoomCount + content::kChoiceCount);
  const std::regex number(R"([-\d.]+)");
  for (std::size_t i = 0; i < heads.size(); ++i) {
    const std::size_t from = heads[i].position(0) + heads[i].length(0);
    const std::size_t to = i + 1 < heads.size() ? heads[i + 1].position(0) : text.size();
    std::string part = text.substr(from, to - from);
    const std::string kind = heads[i][1],
                      owner = std::regex_replace(heads[i][2].str(), std::regex("&#45;&gt;"), "->");
    if (kind == "graph") {
      part = part.substr(0, part.find("<g id="));
      textBoxes(part, "title", true);
    } else if (kind == "edge") {
      textBoxes(part, owner, true);
    } else {
      // A section or restart mark is the box round its outline; its own lines sit inside it.
      textBoxes(part, owner, false);
      std::vector<double> xs, ys;
      const std::regex shape(R"re( (?:points|d)="([^"]+)")re");
      for (std::sregex_iterator s(part.begin(), part.end(), shape), end; s != end; ++s) {
        const std::string pts = (*s)[1];
        bool isX = true;
        for (std::sregex_iterator n(pts.begin(), pts.end(), number); n != end; ++n, isX = !isX)
          (isX ? xs : ys).push_back(std::stod(n->str()));
      }
      const std::regex ellipse(
          R"re(<ellipse[^>]* cx="([-\d.]+)" cy="([-\d.]+)" rx="([\d.]+)" ry="([\d.]+)")re");
      for (std::sregex_iterator e(part.begin(), part.end(), ellipse), end; e != end; ++e) {
        const double cx = std::stod((*e)[1]), cy = std::stod((*e)[2]), rx = std::stod((*e)[3]),
                     ry = std::stod((*e)[4]);
        xs.insert(xs.end(), {cx - rx, cx + rx});
        ys.insert(ys.end(), {cy - ry, cy + ry});
      }
      ASSERT_FALSE(xs.empty() || ys.empty()) << owner << " has no outline";
      boxes.push_back({*std::min_element(xs.begin(), xs.end()),
                       *std::min_element(ys.begin(), ys.end()),
                       *std::max_element(xs.begin(), xs.end()),
                       *std::max_element(ys.begin(), ys.end()), owner});
    }
  }

  ASSERT_LT(smallest, 1e9) << "no text in the map";
  EXPECT_LE(width / smallest, 1000.0 / 9.0)
      << "at 1000 px across, the smallest words of the map are " << 1000.0 / width * smallest
      << " px high: narrow the map (" << width << " pt) or its labels";
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t k = i + 1; k < boxes.size(); ++k) {
      const TBox &a = boxes[i], &b = boxes[k];
      EXPECT_FALSE(a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1)
          << "\"" << a.what << "\" lies on \"" << b.what << "\"";
    }
}

} // namespace
