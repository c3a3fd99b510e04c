// The book's tables as data: graph integrity, the roles of the rooms, and the texts' form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "content/book_facts.h"
#include "content/book_texts.h"
#include "content/codes.h"
#include "content/map_words.h"
#include "content/plates.h"
#include "content/tables.h"

using content::kChoiceTable;
using content::kRoomTable;

namespace {

// Collects the room numbers named in the ending table; a room listed twice collapses into one
// entry, so kEndings holds distinct rooms.
std::set<int> EndingRooms() {
  std::set<int> rooms;
  for (const content::TEndingRow &e : content::kEndingTable)
    rooms.insert(e.room);
  return rooms;
}
// Built once when the test program starts and read by every test below, like kLosing after it.
const std::set<int> kEndings = EndingRooms();
// Picks rooms through content::IsLosingRoom rather than a fixed list, so the count and role checks
// below follow whatever that predicate decides.
std::set<int> LosingRooms() {
  std::set<int> rooms;
  for (const content::TRoomRow &r : content::kRoomTable)
    if (content::IsLosingRoom(r))
      rooms.insert(r.id);
  return rooms;
}
const std::set<int> kLosing = LosingRooms();
// The exact label of every losing room's only choice; it is also the one label exempt from the
// rule that a label ends in a letter.
const char kRestart[] = "Restart the story and try again.";

// Linear search by id that returns nullptr for an id no row has; the graph checks use this to
// catch exits into rooms that do not exist.
const content::TRoomRow *Room(int id) {
  for (const auto &r : kRoomTable)
    if (r.id == id)
      return &r;
  return nullptr;
}

// Keeps table order, so choices[0] below is the first option of the room in the table; rows whose
// isActive is not 1 are left out.
std::vector<const content::TChoiceRow *> ChoicesOf(int room) {
  std::vector<const content::TChoiceRow *> out;
  for (const auto &c : kChoiceTable)
    if (c.roomNum == room && c.isActive == 1)
      out.push_back(&c);
  return out;
}

// The bound is inclusive and scales with the target: for 2023 it is 101.15, so lengths 1922
// through 2124 pass.
bool Within5Percent(size_t actual, size_t target) {
  return std::fabs(static_cast<double>(actual) - target) <= 0.05 * target;
}

// Accepts only bytes below 128 that are printable or a newline, minus '&': tabs, carriage returns
// and every byte of a multi-byte UTF-8 character fail.
bool PlainAscii(const std::string &s) {
  return std::all_of(s.begin(), s.end(), [](char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u < 128 && u != '&' && (u >= 32 || u == '\n');
  });
}

TEST(ContentTest, RoomsPlayTheirRoles) {
  for (size_t i = 0; i < content::kRoomCount; ++i) {
    const auto &r = kRoomTable[i];
    SCOPED_TRACE("room " + std::to_string(r.id));
    // Since each id equals its position plus one, kRoomTable[id - 1] is room id, which lets
    // kPlannedLength be indexed with id - 1 further down.
    EXPECT_EQ(r.id, i + 1) << "rooms are added in ascending order";
    EXPECT_EQ(std::string(r.name), "Section " + std::to_string(r.id));
    const std::string img = r.imgFn;
    if (kEndings.count(r.id)) {
      EXPECT_EQ(img, "data/media/img/buildingExplosion.jpg");
      EXPECT_EQ(r.n + r.s + r.e + r.w + r.u + r.d, 0) << "an ending has no exits";
    }
    if (kLosing.count(r.id)) {
      EXPECT_EQ(img, "data/media/img/flames.jpg");
      EXPECT_EQ(r.n, content::kFirstRoom) << "a losing room leads back to the start";
      EXPECT_EQ(r.s + r.e + r.w + r.u + r.d, 0);
    }
    // rfind with start 0 only tests the prefix; every room's image, whatever its role, must lie
    // under data/media/img/.
    EXPECT_EQ(img.rfind("data/media/img/", 0), 0u) << img;
  }
}

TEST(ContentTest, ChoicesServeEveryExitAndTheGraphHoldsTogether) {
  for (const auto &r : kRoomTable) {
    SCOPED_TRACE("room " + std::to_string(r.id));
    for (const TWay &way : kWays) {
      // For each direction, counts the room's active choices that take it: an exit needs exactly
      // one button and a missing exit none, so two north buttons, or a button into a wall, both
      // fail.
      int served = 0;
      for (const auto *c : ChoicesOf(r.id))
        served += c->actionItem == way.code;
      const int exit = ExitOf(r, way.code);
      EXPECT_EQ(served, exit ? 1 : 0) << way.name;
      if (exit) {
        // ASSERT ends the test here, because the searches below dereference Room() without a null
        // check.
        ASSERT_NE(Room(exit), nullptr) << "exit to a room that does not exist";
      }
    }
    EXPECT_LE(ChoicesOf(r.id).size(), 8u) << "more buttons than the column holds";
    if (!kEndings.count(r.id)) {
      EXPECT_FALSE(ChoicesOf(r.id).empty()) << "a dead end that is not an ending";
    }
  }
  // The reverse check: ids run densely from 1, every row is active with actionValue 0, and each
  // row's direction is a real exit of its room.
  for (size_t i = 0; i < content::kChoiceCount; ++i) {
    const auto &c = kChoiceTable[i];
    EXPECT_EQ(c.id, i + 1);
    EXPECT_EQ(c.actionValue, 0);
    EXPECT_EQ(c.isActive, 1);
    ASSERT_NE(Room(c.roomNum), nullptr) << "choice " << c.id;
    EXPECT_NE(ExitOf(*Room(c.roomNum), c.actionItem), 0) << "choice " << c.id << " leads nowhere";
  }
  // Everything can be reached from room 1, the endings included.
  std::set<int> seen = {content::kFirstRoom};
  std::queue<int> todo;
  todo.push(content::kFirstRoom);
  // Breadth-first search over all exits; insert(...).second is true only on a room's first
  // sighting, so each room is queued once and cycles end. With ids unique and running
  // 1..kRoomCount, a seen set of that size means every room was reached.
  while (!todo.empty()) {
    const auto *r = Room(todo.front());
    todo.pop();
    for (const TWay &way : kWays)
      if (const int exit = ExitOf(*r, way.code); exit && seen.insert(exit).second)
        todo.push(exit);
  }
  EXPECT_EQ(seen.size(), content::kRoomCount);

  // And from every room an ending can still be reached: no part of the book is a trap.
  for (const auto &start : kRoomTable) {
    // A separate breadth-first search for each start that stops once a popped room is an ending; a
    // start that is itself an ending succeeds on its first pop.
    std::set<int> reached = {start.id};
    std::queue<int> next;
    next.push(start.id);
    bool ends = false;
    while (!next.empty() && !ends) {
      const auto *r = Room(next.front());
      next.pop();
      // ends is reassigned on every pop, but the loop condition stops as soon as it turns true, so
      // it never falls back to false.
      ends = kEndings.count(r->id) > 0;
      for (const TWay &way : kWays)
        if (const int exit = ExitOf(*r, way.code); exit && reached.insert(exit).second)
          next.push(exit);
    }
    EXPECT_TRUE(ends) << "no ending can be reached from room " << start.id;
  }
}

TEST(ContentTest, LosingRoomsOfferOnlyTheRestart) {
  EXPECT_EQ(kLosing.size(), 15u) << "fifteen rooms end an attempt";
  std::set<int> explained;
  // The loss table may name a room more than once; the set comparison only asks that it names
  // exactly the losing rooms.
  for (const content::TLossRow &l : content::kLossTable)
    explained.insert(l.room);
  EXPECT_EQ(explained, kLosing) << "the story map gives each losing room, and no other, a cause";
  for (int id : kLosing) {
    auto choices = ChoicesOf(id);
    ASSERT_EQ(choices.size(), 1u) << id;
    // With each losing room's north exit set to kFirstRoom, checked in RoomsPlayTheirRoles, this
    // one button takes the player back to the start.
    EXPECT_STREQ(choices[0]->desc, kRestart);
    EXPECT_EQ(choices[0]->actionItem, kNorth);
  }
  // at(0) throws, failing the test, when the room has no choices, instead of reading past the end.
  EXPECT_STREQ(ChoicesOf(1).at(0)->desc, "Continue the adventure...");
  EXPECT_STREQ(ChoicesOf(10).at(0)->desc, "Continue...");
  EXPECT_STREQ(ChoicesOf(12).at(0)->desc, "Continue...");
  // Where the book asks how often the player has restarted: fewer than four north, else south.
  for (int id : {3, 20, 28}) {
    auto choices = ChoicesOf(id);
    ASSERT_EQ(choices.size(), 2u);
    std::string fewer = choices[0]->desc, more = choices[1]->desc;
    EXPECT_NE(fewer.find("restart"), std::string::npos) << fewer;
    EXPECT_NE(fewer.find("fewer than four"), std::string::npos) << fewer;
    EXPECT_NE(more.find("four or more"), std::string::npos) << more;
  }
}

TEST(ContentTest, TextsFollowTheBooksConventions) {
  // Each passage's length as the book was planned, room by room: an edit keeps within 5 % of it.
  constexpr size_t kPlannedLength[] = {
      2023, 1561, 581,  679, 583, 509, 484, 981,  1734, 988, 475,  672, 997,  649, 485,
      1018, 2348, 1824, 637, 785, 257, 640, 1032, 743,  842, 1456, 536, 1019, 480, 539,
  };
  // Keeps the planned lengths in step with the room table at build time: a room added without a
  // planned length does not compile.
  static_assert(std::size(kPlannedLength) == content::kRoomCount, "a planned length per room");
  for (const auto &r : kRoomTable) {
    SCOPED_TRACE("room " + std::to_string(r.id));
    const std::string t = r.desc;
    EXPECT_TRUE(Within5Percent(t.size(), kPlannedLength[r.id - 1]))
        << t.size() << " characters, planned " << kPlannedLength[r.id - 1];
    // A passage is a page of the book: long enough to tell something, short enough to read in
    // the pane without losing the buttons, and never cut off in mid-sentence.
    EXPECT_GE(t.size(), 200u);
    EXPECT_LE(t.size(), 2600u);
    EXPECT_TRUE(PlainAscii(t));
    // Guards t.back() and the t.size() - 1 below when an empty passage has only failed the
    // non-fatal length checks.
    ASSERT_GE(t.size(), 3u);
    EXPECT_EQ(t.back(), '\n');
    // For an ending the story stops before the blank line and THE END; otherwise rfind gives npos,
    // min picks t.size() - 1, and only the final newline is dropped, e.g. a 500-character passage
    // keeps its first 499.
    const std::string story = t.substr(0, std::min(t.rfind("\n\n  THE END\n"), t.size() - 1));
    // Also guarantees the 40-character tail printed on failure exists.
    ASSERT_GE(story.size(), 40u);
    EXPECT_NE(std::string(".?!").find(story.back()), std::string::npos)
        << "ends in mid-sentence: " << story.substr(story.size() - 40);
    // Each paragraph is one line that begins with two blanks; no blank lines between them.
    size_t start = 0;
    // Since t ends in '\n', splitting stops without an empty last line: "  A.\n\n  THE END\n"
    // gives "  A.", "" and "  THE END".
    std::vector<std::string> lines;
    while (start < t.size()) {
      size_t end = t.find('\n', start);
      lines.push_back(t.substr(start, end - start));
      start = end + 1;
    }
    const bool ending = kEndings.count(r.id) > 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      // In that example the blank line is lines[1], where i + 2 equals lines.size(); only endings
      // are allowed it.
      if (ending && i + 2 == lines.size()) {
        EXPECT_EQ(lines[i], "") << "an ending closes with a blank line";
        continue;
      }
      EXPECT_EQ(lines[i].substr(0, 2), "  ") << "paragraph " << i;
      EXPECT_NE(lines[i][2], ' ') << "paragraph " << i;
    }
    if (ending)
      EXPECT_EQ(lines.back(), "  THE END");
    else
      EXPECT_EQ(t.find("THE END"), std::string::npos);
  }

  for (const auto &c : kChoiceTable) {
    std::string label = c.desc;
    // A label is an option in a few words: no sentence of its own unless it is the restart, and
    // a "Continue..." trails off.
    EXPECT_GE(label.size(), 10u) << c.id;
    EXPECT_LE(label.size(), 120u) << c.id << ": " << label;
    // size > 3 keeps compare in range; "Continue..." trails, while a bare "..." does not count as
    // trailing.
    const bool trails = label.size() > 3 && label.compare(label.size() - 3, 3, "...") == 0;
    if (label != kRestart && !trails) {
      // Any other label must end in a letter, so a closing period, question mark or quote fails.
      EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(label.back()))) << c.id << ": " << label;
    }
    EXPECT_TRUE(PlainAscii(label) && label.find('\n') == std::string::npos) << label;
  }

  // Fixed texts outside the room table, each held to the same 5 % band around its planned length.
  struct {
    const char *what, *text;
    size_t length;
  } others[] = {
      {"introduction", content::kStoryIntro, 810}, {"help", content::kBasicHelp, 753},
      {"red book", content::kRedBookText, 805},    {"wise man", content::kWiseManText, 190},
      {"player", content::kPlayerDesc, 75},
  };
  for (const auto &o : others) {
    SCOPED_TRACE(o.what);
    EXPECT_TRUE(Within5Percent(std::string(o.text).size(), o.length));
    EXPECT_TRUE(PlainAscii(o.text));
  }
  const std::string intro = content::kStoryIntro;
  // The introduction opens with two newlines and an indented paragraph, carries its heading on a
  // line of its own, and ends with a blank line.
  EXPECT_EQ(intro.substr(0, 4), "\n\n  ");
  EXPECT_NE(intro.find("\n\nSTORY INTRODUCTION\n\n  "), std::string::npos);
  EXPECT_EQ(intro.substr(intro.size() - 2), "\n\n");
  const std::string help = content::kBasicHelp;
  EXPECT_EQ(help.substr(0, 20), "\nBASIC INSTRUCTIONS\n");
  // find only checks that each command appears somewhere in the help, not where or how often.
  for (const char *word : {"LOOK",         "TAKE [object]", "EXAMINE [object]",
                           "USE [object]", "DROP [object]", "ASK [person]",
                           "QUIT",         "HELP",          "NORTH",
                           "SOUTH",        "EAST",          "WEST",
                           "UP",           "DOWN",          "INVENTORY",
                           "HINT",         "GO SOUTH",      "EXAMINE PATTERNS",
                           "ASK WISEMAN",  "LOOK AROUND",   "Submit",
                           "ENTER"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
  EXPECT_EQ(std::string(content::kRedBookText).substr(0, 3), "\n  ");
  EXPECT_EQ(std::string(content::kWiseManText).substr(0, 3), "\n  ");
}

TEST(ContentTest, EveryPlateIsDescribedForTheScreenReader) {
  std::set<std::string> shown;
  for (const auto &r : kRoomTable) {
    shown.insert(r.imgFn);
    // PlateDescription returns "" for a file it does not know, as the last checks show, so a
    // non-empty result means the room's image has a row.
    EXPECT_STRNE(content::PlateDescription(r.imgFn), "") << "room " << r.id << ": " << r.imgFn;
  }
  for (size_t i = 0; i < content::kPlateCount; ++i) {
    const content::TPlateRow &p = content::kPlateTable[i];
    ASSERT_NE(p.file, nullptr) << "row " << i;
    ASSERT_NE(p.description, nullptr) << p.file;
    SCOPED_TRACE(p.file);
    if (i > 0) {
      // Strictly increasing strcmp order also rules out two rows for the same file.
      EXPECT_LT(std::strcmp(content::kPlateTable[i - 1].file, p.file), 0) << "rows sorted by file";
    }
    EXPECT_TRUE(shown.count(p.file)) << "no room shows this plate";
    // The path is relative, so this only finds the file when the working folder is the source
    // folder.
    EXPECT_TRUE(std::filesystem::is_regular_file(p.file)) << "run from the source folder";
    EXPECT_STREQ(content::PlateDescription(p.file), p.description);

    // Read aloud after "image": one or two plain sentences, no heading of its own.
    const std::string d = p.description;
    EXPECT_GE(d.size(), 60u) << d;
    EXPECT_LE(d.size(), 220u) << d;
    EXPECT_TRUE(PlainAscii(d) && d.find('\n') == std::string::npos) << d;
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(d.front()))) << d;
    EXPECT_EQ(d.back(), '.') << d;
    int sentences = 0;
    // A sentence ends at '.', '?' or '!' followed by a space or the end: "A dog. It runs." counts
    // 2, while a period inside a word does not count.
    for (size_t k = 0; k < d.size(); ++k)
      if (std::strchr(".?!", d[k]) && (k + 1 == d.size() || d[k + 1] == ' '))
        ++sentences;
    EXPECT_GE(sentences, 1) << d;
    EXPECT_LE(sentences, 2) << d;
    // Only the first 20 characters, lower-cased, are compared; rfind(said, 0) == 0 means the
    // description starts with that phrase.
    std::string opening = d.substr(0, 20);
    for (char &ch : opening)
      ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const char *said : {"image", "picture", "an image", "a picture", "illustration",
                             "an illustration", "this shows"})
      EXPECT_NE(opening.rfind(said, 0), 0u) << "the screen reader already says it: " << d;
  }
  // Matching is exact: a bare file name, the empty string and an upper-case path all give "", as
  // does nullptr.
  for (const char *unknown :
       {"data/media/img/missing.jpg", "brownBox.jpg", "", "DATA/MEDIA/IMG/FLAMES.JPG"})
    EXPECT_STREQ(content::PlateDescription(unknown), "") << unknown;
  EXPECT_STREQ(content::PlateDescription(nullptr), "");
}

// Words of a text, lower case, punctuation dropped.
std::vector<std::string> Words(const std::string &text) {
  // out starts with one empty word, and a non-word character closes the current word only if it is
  // non-empty, so runs of blanks add no empty words; a trailing empty word is dropped.
  // Apostrophes, colons and slashes stay inside: "Don't stop: go/now." gives "don't", "stop:",
  // "go/now".
  std::vector<std::string> out(1);
  for (char ch : text) {
    if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '\'' || ch == ':' || ch == '/')
      out.back() += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    else if (!out.back().empty())
      out.emplace_back();
  }
  if (out.back().empty())
    out.pop_back();
  return out;
}

TEST(ContentTest, NoPassageIsToldTwice) {
  // A reader on a second or third path meets every room again: six words in a row that two rooms
  // share are a repeated passage. The question asked before the reader's luck is tested may stay
  // the same in every room that asks it.
  const std::string question =
      "Be honest: how many times have you had to restart this story before reaching this page?";
  std::map<std::string, int> firstRoom;
  for (const auto &r : kRoomTable) {
    std::string text = r.desc;
    // Only the first copy of the question is removed; a second copy in the same room still takes
    // part in the comparison.
    if (size_t at = text.find(question); at != std::string::npos)
      text.erase(at, question.size());
    const std::vector<std::string> w = Words(text);
    // A set, so a phrase repeated within one room is not held against that room and each shared
    // run is reported once.
    std::set<std::string> own;
    // Every run of six consecutive words: 8 words give 3 runs, and a text of fewer than six words
    // gives none.
    for (size_t i = 0; i + 6 <= w.size(); ++i) {
      std::string run = w[i];
      for (size_t k = 1; k < 6; ++k)
        run += " " + w[i + k];
      own.insert(run);
    }
    for (const std::string &run : own) {
      // emplace keeps the room where a run was first seen; a later room with the same run fails,
      // naming both.
      auto [it, fresh] = firstRoom.emplace(run, r.id);
      if (!fresh)
        ADD_FAILURE() << "rooms " << it->second << " and " << r.id << " share \"" << run << "\"";
    }
  }
}

TEST(ContentTest, OneSpellingThroughout) {
  // The book is written in American English; these are the British forms it once mixed in.
  std::vector<std::string> texts;
  for (const auto &r : kRoomTable)
    texts.push_back(r.desc);
  for (const auto &c : kChoiceTable)
    texts.push_back(c.desc);
  texts.push_back(content::kStoryIntro);
  for (const auto &p : content::kPlateTable)
    texts.push_back(p.description);
  // Compares whole lower-cased words only, so forms not in the list, such as plurals other than
  // neighbours, pass.
  for (const std::string &t : texts)
    for (const std::string &british : Words(t))
      for (const char *word : {"neighbour", "neighbours", "colour", "coloured", "humour", "grey",
                               "pavement", "torch", "aerial", "towards", "licence"})
        EXPECT_NE(british, word) << t.substr(0, 60);
}

} // namespace
