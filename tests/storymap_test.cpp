// The story map in docs/ against the tables: the built tool must print docs/storymap.dot exactly.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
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

} // namespace
