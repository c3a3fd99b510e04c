// The story map in docs/ against the tables: the built tool must print docs/storymap.dot exactly.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "content/endings.h"
#include "content/tables.h"
#include "tests/process_support.h"
#include "world/codes.h"

namespace {

// The room that room `from` leads to in direction `dir`, as the game reads the room table.
int Exit(int from, int dir) {
  for (const content::TRoomRow &r : content::kRoomTable)
    if (r.id == from)
      return ExitOf(r, static_cast<uint16_t>(dir));
  return 0;
}

TEST(StorymapTest, TheCommittedMapIsWhatTheTablesDraw) {
  qtest::TChild tool({QORVANE_STORYMAP}, QORVANE_SOURCE_DIR);
  ASSERT_TRUE(tool.Started());
  const std::string dot = tool.ReadAll();
  const int status = tool.WaitExit(30.0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the tool failed";

  std::ifstream in(QORVANE_STORYMAP_DOT, std::ios::binary);
  ASSERT_TRUE(in) << QORVANE_STORYMAP_DOT;
  std::ostringstream committed;
  committed << in.rdbuf();
  EXPECT_EQ(dot, committed.str())
      << "docs/storymap.dot is out of step with the tables: run tools/make-storymap.sh";

  // One node per room and one edge per choice, each edge from the choice's own room and labelled
  // with the start of the choice's own words; a losing room's restart goes to its own mark.
  const std::regex node(R"re(^  s(\d+) \[label="Section (\d+)\\n([^"]*)"(.*)\];$)re");
  const std::regex edge(
      R"re(^  s(\d+) -> ([sr])(\d+) \[(?:label="([^"]*)", )?.*tooltip="([^"]*)")re");
  std::set<int> rooms;
  std::map<int, std::string> roomStyle;
  std::multiset<int> edgeSources;
  size_t countEdges = 0;
  std::istringstream lines(dot);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, node)) {
      EXPECT_EQ(m[1], m[2]) << line;
      rooms.insert(std::stoi(m[1]));
      roomStyle[std::stoi(m[1])] = m[4];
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
      std::string words = std::regex_replace(std::string(m[4]), std::regex(R"(\\n)"), " ");
      if (words.size() > 3 && words.compare(words.size() - 3, 3, "...") == 0)
        words.resize(words.size() - 3);
      EXPECT_GE(words.size(), 8u) << "too little of the choice's words";
      EXPECT_EQ(std::string(choice->desc).rfind(words, 0), 0u) << "not the choice's own words";
      // Where the book asks how often the reader has restarted, the label keeps the count.
      for (const char *count : {"fewer than four", "four or more"})
        if (std::string(choice->desc).find(count) != std::string::npos) {
          ++countEdges;
          EXPECT_NE(words.find(count), std::string::npos) << "the label drops the count";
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

  // The ending in which the reader dies does not look like the two the reader lives through.
  std::set<std::string> lived, died;
  for (const content::TEndingRow &e : content::kEndingTable)
    (e.outcome == content::TOutcome::kDied ? died : lived).insert(roomStyle[e.room]);
  ASSERT_EQ(died.size(), 1u);
  EXPECT_EQ(lived.count(*died.begin()), 0u);
}

} // namespace
