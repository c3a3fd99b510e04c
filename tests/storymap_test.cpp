// The story map in docs/ against the tables: the built tool must print docs/storymap.dot exactly.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "content/tables.h"
#include "tests/process_support.h"

namespace {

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

  // One node per room and one edge per choice, each edge from the choice's own room.
  const std::regex node(R"re(^  s(\d+) \[label="Section (\d+)\\n)re");
  const std::regex edge(R"re(^  s(\d+) -> s(\d+) \[label="(North|South|East|West|Up|Down)")re");
  std::set<int> rooms;
  std::multiset<int> edgeSources;
  std::istringstream lines(dot);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, node)) {
      EXPECT_EQ(m[1], m[2]) << line;
      rooms.insert(std::stoi(m[1]));
    } else if (std::regex_search(line, m, edge)) {
      edgeSources.insert(std::stoi(m[1]));
    }
  }
  EXPECT_EQ(rooms.size(), 30u);
  EXPECT_EQ(rooms.size(), content::kRoomCount);
  EXPECT_EQ(edgeSources.size(), 47u);
  EXPECT_EQ(edgeSources.size(), content::kChoiceCount);
  for (const content::TChoiceRow &c : content::kChoiceTable)
    EXPECT_TRUE(rooms.count(c.roomNum)) << "choice " << c.id << " leaves from a room not drawn";
  for (int room : rooms) {
    size_t choices = 0;
    for (const content::TChoiceRow &c : content::kChoiceTable)
      choices += c.roomNum == room;
    EXPECT_EQ(edgeSources.count(room), choices) << "room " << room;
  }
}

} // namespace
