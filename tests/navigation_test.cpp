// Moving through the book with the recording front end: exits, hints, restarts and endings.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

#include "app/app.h"
#include "content/book_facts.h"
#include "content/codes.h"
#include "story/story_mgr.h"
#include "tests/support.h"
#include "window/window_mgr.h"
#include "world/entity.h"
#include "world/room.h"
#include "world/trigger.h"

using namespace qtest;

namespace {

// Every pane that shows a room while the story goes on ends with this prompt, after one newline.
const std::string kPrompt = kWhatNowPrompt;
// This is the one label losing rooms offer. It is left out of the option count, and it is the only
// button after a losing "four or more" answer.
const char kRestart[] = "Restart the story and try again.";

// The lookup result is dereferenced directly, so the id must belong to an existing room.
std::string RoomText(int id) {
  return WithId<t_room>(id)->desc;
}

class NavigationTest : public ::testing::Test {
protected:
  // Every test starts from StartHeadless. The tests below rely on it leaving the player in room 1
  // with the single button "Continue the adventure...".
  void SetUp() override { StartHeadless(); }
};

TEST_F(NavigationTest, NorthAndUpMovesCarryTheirNewlinesAway) {
  // Continue leads north from room 1 to room 17, and a move north shows the room text with no line
  // feeds before it.
  Press(ButtonLabelled("Continue the adventure..."));
  EXPECT_EQ(App->currentRm, 17);
  EXPECT_EQ(PaneText(), RoomText(17) + "\n" + kPrompt) << "no leading newlines after north";
  EXPECT_EQ(ChoiceLabels().size(), 3u);

  PutPlayerIn(2);
  // ChangeRoom returns 1 when the player moved. A move south keeps two line feeds before the new
  // room's text.
  EXPECT_EQ(RoomMgr->ChangeRoom(kSouth), 1);
  EXPECT_EQ(App->currentRm, 14);
  EXPECT_EQ(PaneText(), "\n\n" + RoomText(14) + "\n" + kPrompt) << "south keeps its newlines";

  struct {
    uint16_t from, dir, to;
    bool newlines;
  } moves[] = {
      {2, kEast, 8, true}, {2, kWest, 28, true}, {2, kUp, 10, false}, {2, kNorth, 21, false}};
  // Each move starts afresh from its room. East and west keep the two line feeds while up and
  // north drop them, so {2, kEast, 8, true} expects "\n\n", room 8's text, a newline and the
  // prompt.
  for (const auto &m : moves) {
    SCOPED_TRACE(std::to_string(m.from) + " dir " + std::to_string(m.dir));
    PutPlayerIn(m.from);
    EXPECT_EQ(RoomMgr->ChangeRoom(m.dir), 1);
    EXPECT_EQ(App->currentRm, m.to);
    EXPECT_EQ(PaneText(), (m.newlines ? "\n\n" : "") + RoomText(m.to) + "\n" + kPrompt);
  }
}

TEST_F(NavigationTest, MovesThatGoNowhereChangeNothing) {
  const std::string before = PaneText();
  const size_t pictures = Recorder()->pictures.size();
  // Room 1's only exit is north. Every other direction, and the codes 0, 7 and 65535 that name no
  // direction, return 0 and leave the player, the pane and the picture list unchanged.
  for (uint16_t dir : {0, int(kSouth), int(kEast), int(kWest), int(kUp), int(kDown), 7, 65535}) {
    EXPECT_EQ(RoomMgr->ChangeRoom(dir), 0) << dir;
    EXPECT_EQ(App->currentRm, 1);
  }
  EXPECT_EQ(PaneText(), before);
  EXPECT_EQ(Recorder()->pictures.size(), pictures) << "no picture was asked for";

  // A press on a button whose direction has no exit leaves the column alone too.
  WindowMgr->Window_Main_Create_Choice_Btn(kDown, 0, "Go Down");
  // The added button joins the existing one because the column is not cleared. Pressing it must
  // neither move the player nor remove any button.
  Press(ButtonLabelled("Go Down"));
  EXPECT_EQ(PaneText(), before);
  EXPECT_EQ(ChoiceLabels(), (std::vector<std::string>{"Continue the adventure...", "Go Down"}));

  // A room number that no room has: nothing to show, nowhere to go.
  RoomMgr->displayRoom("x", 31);
  EXPECT_EQ(PaneText(), before);
  // No room has id 31, so displaying it changed no text. From a current room that does not exist
  // no exit is found, so the move returns 0 and the number stays 99.
  App->currentRm = 99;
  EXPECT_EQ(RoomMgr->ChangeRoom(kNorth), 0);
  EXPECT_EQ(App->currentRm, 99);
}

TEST_F(NavigationTest, ButtonsTargetIsIgnoredTheExitDecides) {
  WindowMgr->Window_Main_Clear_Choice_Btns();
  // The button's target says 25, but the press moves to 17, the room named by room 1's north exit.
  WindowMgr->Window_Main_Create_Choice_Btn(kNorth, 25, "North, claims 25");
  Press(ButtonLabelled("North, claims 25"));
  EXPECT_EQ(App->currentRm, 17);
}

TEST_F(NavigationTest, HintsOfferOneButtonPerExit) {
  WindowMgr->Window_Main_Clear_Choice_Btns();
  // Room 2 has five exits, and the hints follow the order of kWays. Each button's action data
  // holds the direction code as its category and the exit's room as its target; slot 0, for
  // example, is north with target 21.
  RoomMgr->GetHints(2);
  EXPECT_EQ(ChoiceLabels(),
            (std::vector<std::string>{"Go North", "Go South", "Go East", "Go West", "Go Up"}));
  const int targets[] = {21, 14, 8, 28, 10};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(TActionData::At(i)->category, kWays[i].code);
    EXPECT_EQ(TActionData::At(i)->target, targets[i]);
  }
  RoomMgr->GetHints(2); // three more fit, then the column is full
  EXPECT_EQ(WindowMgr->ChoiceBtnNum, 8);
  // Once the column is full, further hints add nothing, whether for an existing room (9) or for an
  // id no room has (31).
  RoomMgr->GetHints(9);
  RoomMgr->GetHints(31);
  EXPECT_EQ(WindowMgr->ChoiceBtnNum, 8);
}

TEST_F(NavigationTest, PathwaysOpenOnlyForPathwayTriggers) {
  PutPlayerIn(9);
  // Room 9 has no way up until a pathway is enabled, and only kPathwayTrigger opens one.
  // kShowTextTrigger leaves the exit closed.
  EXPECT_EQ(RoomMgr->ChangeRoom(kUp), 0);
  RoomMgr->EnablePathway(9, 10, kShowTextTrigger);
  EXPECT_EQ(RoomMgr->ChangeRoom(kUp), 0) << "another kind must not open anything";
  RoomMgr->EnablePathway(9, 10, kPathwayTrigger);
  WindowMgr->Window_Main_Clear_Choice_Btns();
  // Once opened, up is room 9's only exit and so its only hint. The move up shows no leading line
  // feeds.
  RoomMgr->GetHints(9);
  EXPECT_EQ(ChoiceLabels(), std::vector<std::string>{"Go Up"});
  EXPECT_EQ(RoomMgr->ChangeRoom(kUp), 1);
  EXPECT_EQ(App->currentRm, 10);
  EXPECT_EQ(PaneText(), RoomText(10) + "\n" + kPrompt);

  // An exit to a number that no room has still moves the player; the old text stays.
  RoomMgr->EnablePathway(10, 77, kPathwayTrigger);
  // The pathway leads to an id no room has. The move still succeeds and sets the current room, but
  // the pane only gains two line feeds, with no room text or prompt.
  const std::string before = PaneText();
  EXPECT_EQ(RoomMgr->ChangeRoom(kUp), 1);
  EXPECT_EQ(App->currentRm, 77);
  EXPECT_EQ(PaneText(), before + "\n\n");
}

TEST_F(NavigationTest, EndingsCloseTheGameAndLosingRoomsRestart) {
  // Every ending room shows its text followed by the closing message instead of the prompt. It
  // offers no buttons, asks for its own picture and refuses a move in every direction.
  for (const content::TEndingRow &row : content::kEndingTable) {
    const uint16_t ending = row.room;
    SCOPED_TRACE(ending);
    PutPlayerIn(ending);
    EXPECT_EQ(PaneText(), RoomText(ending) + "\n" + content::ClosingMessage());
    EXPECT_TRUE(ChoiceLabels().empty());
    EXPECT_EQ(Recorder()->picture, WithId<t_room>(ending)->imgFn);
    for (const TWay &way : kWays)
      EXPECT_EQ(RoomMgr->ChangeRoom(way.code), 0) << way.name;
  }
  const std::string closing = content::ClosingMessage();
  // The closing message is pinned in full, including the blank lines between its paragraphs.
  EXPECT_EQ(closing, "\nCongratulations! You have completed the game. Thanks for playing!\n\n"
                     "Visit https://www.qorvane.example.org/ for more games and information.\n\n"
                     "Game Over\n");

  int losingRooms = 0;
  // Every room for which IsLosingRoom holds is checked. The count at the end catches a change in
  // how many rooms end an attempt.
  for (const t_room *room : t_room::Walk()) {
    if (!content::IsLosingRoom(*room))
      continue;
    const uint16_t losing = room->id;
    ++losingRooms;
    SCOPED_TRACE(losing);
    PutPlayerIn(losing);
    EXPECT_EQ(ChoiceLabels(), std::vector<std::string>{"Restart the story and try again."});
    EXPECT_EQ(Recorder()->picture, WithId<t_room>(losing)->imgFn);
    // A restart returns to room 1 with only the room text and the prompt, and the single Continue
    // button.
    Press(ButtonLabelled("Restart the story and try again."));
    EXPECT_EQ(App->currentRm, 1);
    EXPECT_EQ(PaneText(), RoomText(1) + "\n" + kPrompt) << "a restart shows no introduction";
    EXPECT_EQ(ChoiceLabels(), std::vector<std::string>{"Continue the adventure..."});
  }
  EXPECT_EQ(losingRooms, 15) << "fifteen rooms end an attempt";
}

// The book read by pressing: each option of each room opens the passage that carries it out.
// Written in the reader's terms, a label and the first words read next, so that a wrong exit in
// the room table shows here and not only in the drawn map.
TEST_F(NavigationTest, EveryOptionOpensThePassageThatCarriesItOut) {
  // Each case gives a room, the label of one of its options and the first words the pane must show
  // after that option is pressed.
  const struct {
    uint16_t room;
    const char *label;
    const char *opening;
  } cases[] = {
      {1, "Continue the adventure...", "The tape lets go with a"},
      {2, "Cut the thin wires that run down from the three switches to the control board",
       "You spread the thin wires with"},
      {2, "Smash the control board before it can finish counting",
       "The control board is the brain"},
      {2, "Take a closer look at the battery pack", "You bend close over the battery"},
      {2, "Ignore the letter and cut the leads to the transmitter's antenna",
       "Every order this box gives has"},
      {2, "Carry the box out of the building and let it go off somewhere else",
       "You cannot disarm what you do"},
      {3, "Answer that you have restarted fewer than four times: make for the fire door",
       "The fire door at the foot"},
      {3, "Answer that you have restarted four or more times: make for the fire door",
       "You reach the foot of the"},
      {8,
       "Grip the whole twisted bundle of wires and tear it out of the battery housing in one hard "
       "pull",
       "You know now where the bomb draws"},
      {8, "Cut the two single wires that lead from the control board to the detonator",
       "Forget the bundle. The two thin"},
      {8, "Cut the transmitter's power wires", "The letter said the other bombs"},
      {8, "Leave the wires alone for now and take a proper look at the transmitter first",
       "The battery wires can wait. You"},
      {10, "Continue...", "The box comes up off the"},
      {12, "Continue...", "The box does not go off"},
      {16, "Decide that this box is the only bomb, leave the transmitter and run for your life",
       "It is all talk. It has"},
      {16, "Cut the leads from the transmitter to its antenna", "Every order this box gives has"},
      {16, "Turn the tuning wheel and simply change the radio's frequency",
       "You do not need to silence"},
      {17, "Slit through the tape on the box's top flaps with the box-knife",
       "You run the box-knife along the"},
      {17, "Cut a small hole in the side of the box with the knife and look in",
       "You leave the taped flaps alone;"},
      {17, "Carry the box into the apartment and look at it under the kitchen lamp",
       "The kitchen table has a good"},
      {20, "Answer that you have restarted fewer than four times: run for the street",
       "The right-hand door of the"},
      {20, "Answer that you have restarted four or more times: run for the street",
       "You come down the last flight"},
      {21, "Cut the two wires of the reset switch", "The reset switch must be the"},
      {21, "Cut the two wires of the on/off switch", "You take the yellow pair. Cut"},
      {21, "Cut the two wires of the disarm switch", "Blue, then. If the disarm switch"},
      {21, "Draw all six wires together in one hand and cut through them at once",
       "Three pairs, three guesses, and only"},
      {25, "Press down the switch marked RESET", "Reset. If the clock can be"},
      {25, "Press down the switch marked ON/OFF", "If the device has an on/off"},
      {25, "Press down the switch marked DISARM", "DISARM. It is written there in"},
      {25,
       "Leave the switches alone and peel the silver foil away from the panel to see what the rest "
       "of the device looks like",
       "You leave the switches alone and"},
      {28, "Answer that you have restarted fewer than four times: run for the street",
       "The right-hand door of the"},
      {28, "Answer that you have restarted four or more times: run for the street",
       "You come down the last flight"},
  };
  size_t options = 0;
  // Counts the book's options: choices whose isActive is exactly 1, leaving out restart buttons.
  // If an option is added to the book without a case here, the sizes differ.
  for (const TChoice *c : TChoice::Walk())
    options += c->isActive == 1 && c->desc != kRestart;
  EXPECT_EQ(std::size(cases), options) << "every option of the book is read";
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.room) + ": " + c.label);
    PutPlayerIn(c.room);
    Fl_Button *b = ButtonLabelled(c.label);
    ASSERT_NE(b, nullptr);
    Press(b);
    const std::string pane = PaneText();
    // Leading spaces and line feeds are skipped because some moves put line feeds before the text;
    // a pane beginning "\n\nYou spread" gives a start of 2. A pane holding only blanks is compared
    // from 0 and fails.
    const size_t start = pane.find_first_not_of(" \n");
    EXPECT_EQ(
        pane.compare(start == std::string::npos ? 0 : start, std::strlen(c.opening), c.opening), 0)
        << pane.substr(0, 120);
  }
}

// Rooms 3, 20 and 28 ask how often the reader has restarted: an honest "fewer than four" escapes
// the building alive, "four or more" does not (a death or a restart).
TEST_F(NavigationTest, TheRestartQuestionDecidesWhoLives) {
  int asked = 0;
  for (const TChoice *c : TChoice::Walk()) {
    // Only choices whose text carries one of the two answers are checked: two in each of rooms 3,
    // 20 and 28, six in all.
    const bool fewer = c->desc.find("fewer than four times") != std::string::npos;
    const bool more = c->desc.find("four or more times") != std::string::npos;
    if (!fewer && !more)
      continue;
    ++asked;
    SCOPED_TRACE(c->desc);
    PutPlayerIn(c->roomNum);
    Press(ButtonLabelled(c->desc));
    const content::TEndingRow *ending = nullptr;
    // Looks up the room the answer led to in the ending table. If the room appears more than once,
    // the last row wins.
    for (const content::TEndingRow &e : content::kEndingTable)
      if (e.room == App->currentRm)
        ending = &e;
    // A "fewer than four" answer must reach an ending without a death. A "four or more" answer
    // must either reach a death ending or land in a room that offers only the restart.
    if (fewer) {
      ASSERT_NE(ending, nullptr) << "room " << App->currentRm << " is no ending";
      EXPECT_NE(ending->outcome, content::TOutcome::kDied);
    } else if (ending) {
      EXPECT_EQ(ending->outcome, content::TOutcome::kDied);
    } else {
      EXPECT_EQ(ChoiceLabels(), std::vector<std::string>{kRestart}) << "room " << App->currentRm;
    }
  }
  EXPECT_EQ(asked, 6);
}

TEST_F(NavigationTest, RoomTwoOffersItsChoicesInCreationOrder) {
  PutPlayerIn(2);
  std::vector<std::string> expected;
  // Room 2's buttons must appear in the order its choices are walked. The fifth and last of them
  // leads up to room 10.
  for (TChoice *c : TChoice::Walk())
    if (c->roomNum == 2)
      expected.push_back(c->desc);
  EXPECT_EQ(ChoiceLabels(), expected);
  ASSERT_EQ(expected.size(), 5u);
  Press(ButtonLabelled(expected[4]));
  EXPECT_EQ(App->currentRm, 10) << "the fifth choice goes up";
}

TEST_F(NavigationTest, ChoiceActiveFlagAndRepeatsAndTheLimit) {
  // Two choices are added to room 1 with last arguments 0 and 2. Neither gains a button, while the
  // extras, whose last argument is 1, do.
  StoryMgr->addChoice(90, "Inactive", 1, 1, 0, 0);
  StoryMgr->addChoice(91, "Also inactive", 1, 1, 0, 2);
  for (int i = 0; i < 9; ++i)
    StoryMgr->addChoice(static_cast<uint16_t>(100 + i), "Extra " + std::to_string(i), 40, 9, 0, 1);
  WindowMgr->Window_Main_Clear_Choice_Btns();
  // Asking twice for room 1 adds its choice twice, since buttons already in the column are not
  // checked for repeats.
  StoryMgr->GetChoices(1);
  StoryMgr->GetChoices(1);
  EXPECT_EQ(ChoiceLabels(),
            (std::vector<std::string>{"Continue the adventure...", "Continue the adventure..."}));
  // Two buttons are already in the column, so only six of the nine extras fit under the limit of
  // eight. Extra 0 lands at index 2, Extra 5 at index 7, and Extras 6 to 8 are dropped.
  StoryMgr->GetChoices(40);
  std::vector<std::string> labels = ChoiceLabels();
  ASSERT_EQ(labels.size(), 8u);
  EXPECT_EQ(labels[2], "Extra 0");
  EXPECT_EQ(labels[7], "Extra 5") << "buttons already there count against the eight";
}

// A room with all six exits, each to a room where a watcher stands and whose entrance chain
// alerts that watcher. Every direction: its hint, its move, its line feeds, and the entrance
// triggers firing before the destination is shown.
TEST_F(NavigationTest, EveryDirectionHasItsHintMoveLineFeedsAndTriggersFirst) {
  // The hub's exits 41 to 46 must match rooms 40 plus each direction code built below. The test
  // therefore expects the codes in kWays to run from 1 to 6 in the order of addRoom's exit
  // arguments.
  RoomMgr->addRoom(40, 41, 42, 43, 44, 45, 46, "hub.jpg", "Hub", "[hub]\n");
  for (const TWay &way : kWays) {
    const uint16_t room = static_cast<uint16_t>(40 + way.code);
    RoomMgr->addRoom(room, 0, 0, 0, 0, 0, 0, "way.jpg", way.name,
                     "[" + std::string(way.name) + "]\n");
    // Each destination holds watcher entity 60+code. The room's chain trigger 70+code fires alert
    // trigger 80+code, which is aimed at that watcher.
    EntityMgr->addEntity(60 + way.code, "watcher", kCharacter, room, 0, "", "here", 0);
    TriggerMgr->addTrigger(70 + way.code, room, kChainTrigger, 80 + way.code, 0, 1, "");
    TriggerMgr->addTrigger(80 + way.code, 0, kAlertTrigger, 60 + way.code, 1, 1, "");
  }
  PutPlayerIn(40);
  WindowMgr->Window_Main_Clear_Choice_Btns();
  RoomMgr->GetHints(40);
  std::vector<std::string> hints;
  for (const TWay &way : kWays)
    hints.push_back(way.hint);
  EXPECT_EQ(ChoiceLabels(), hints);

  for (const TWay &way : kWays) {
    SCOPED_TRACE(way.name);
    const int32_t target = 40 + way.code;
    // Each round puts the player back in the hub by number alone and writes a marker text. The
    // expected pane then shows that the move replaces [before] rather than appending to it.
    App->currentRm = 40;
    WindowMgr->SetStoryArea("[before]");
    WindowMgr->Window_Main_Clear_Choice_Btns();
    RoomMgr->GetHints(40);
    // Hint slots are counted from 0, so direction code n sits at slot n-1.
    const TActionData *slot = TActionData::At(way.code - 1);
    EXPECT_EQ(slot->category, way.code);
    EXPECT_EQ(slot->target, target);
    Press(ButtonLabelled(way.hint));
    EXPECT_EQ(App->currentRm, target);
    // As in room 2, only north and up drop the two leading line feeds. The watcher's alert line
    // follows the room text and precedes the prompt.
    const bool keepsLineFeeds = way.code != kNorth && way.code != kUp;
    EXPECT_EQ(PaneText(), std::string(keepsLineFeeds ? "\n\n" : "") + "[" + way.name + "]\n" +
                              "A watcher is here. The watcher is alerted to your presence.\n\n" +
                              kPrompt);
  }
}

// Rooms that share an id are all walked: every one is shown, the move takes the first exit.
TEST_F(NavigationTest, RoomsSharingAnIdAreAllWalked) {
  // Two rooms share id 50, and only the second has a north exit, leading to 51.
  RoomMgr->addRoom(50, 0, 0, 0, 0, 0, 0, "first.jpg", "A", "[first 50]\n");
  RoomMgr->addRoom(50, 51, 0, 0, 0, 0, 0, "second.jpg", "B", "[second 50]\n");
  RoomMgr->addRoom(51, 0, 0, 0, 0, 0, 0, "next.jpg", "C", "[51]\n");
  Recorder()->pictures.clear();
  // Displaying id 50 shows each room with that id in turn: both pictures are requested in order,
  // and the pane keeps the last text.
  RoomMgr->displayRoom("", 50);
  EXPECT_EQ(PaneText(), "[second 50]\n\n" + kPrompt) << "the last one shown stays";
  EXPECT_EQ(Recorder()->pictures, (std::vector<std::string>{"first.jpg", "second.jpg"}));

  App->currentRm = 50;
  // The move takes the north exit of the first room 50 that has one, here the second. Because the
  // move is north, room 51 shows with no leading line feeds.
  EXPECT_EQ(RoomMgr->ChangeRoom(kNorth), 1)
      << "the first room 50 has no north exit, the second has";
  EXPECT_EQ(App->currentRm, 51);
  EXPECT_EQ(PaneText(), "[51]\n\n" + kPrompt);
}

} // namespace
