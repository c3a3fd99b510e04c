// The engine through the recording front end: triggers, entities with the inventory, story
// sections, and the rules that hold for every match of an id, on the book plus test rows.
#include <gtest/gtest.h>

#include "app/app.h"
#include "content/book_facts.h"
#include "content/book_texts.h"
#include "content/codes.h"
#include "story/story_mgr.h"
#include "tests/support.h"
#include "window/window_mgr.h"
#include "world/entity.h"
#include "world/room.h"
#include "world/trigger.h"

using namespace qtest;

namespace {

// A std::string copy of the prompt, so the tests can build expected panes with + on string
// literals.
const std::string kPrompt = kWhatNowPrompt;

// Collects every inventory line in walk order as (itemID, qty), whatever entity it was added for,
// so a test compares the whole inventory table at once.
std::vector<std::pair<int32_t, int32_t>> Inventory() {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (t_inventory *line : t_inventory::Walk())
    out.emplace_back(line->itemID, line->qty);
  return out;
}

// Before each test the game is started headless, so WindowMgr is a TRecordingWindowMgr: the pane
// is a string and each choice is a bare button whose press goes to the application's event
// handler.
class EngineTest : public ::testing::Test {
protected:
  void SetUp() override { StartHeadless(); }
};

// --- Triggers ---------------------------------------------------------------------------------

TEST_F(EngineTest, StartupFiresTheFirstRoomsChainOnce) {
  // Entering room 1 fired its chain, which switched itself off; everything else is still armed.
  for (TTrigger *t : TTrigger::Walk()) {
    // After start-up, only chain triggers in the current room are expected at 0; every other
    // trigger keeps its flag of 1.
    const bool firstRoomsChain = t->roomNum == App->currentRm && t->category == kChainTrigger;
    EXPECT_EQ(t->isEnabled, firstRoomsChain ? 0 : 1) << "trigger " << t->id;
  }
}

TEST_F(EngineTest, RestartDoesNotRearmTheFirstRoomsChain) {
  // Make trigger 1 visible: it now alerts a watcher in room 1 if anything fires it again.
  EntityMgr->addEntity(50, "night porter", kCharacter, 1, 0, "A tired man.", "by the lift", 0);
  // Trigger 1 becomes an alert aimed at entity 50 with value 1, so any second firing would leave
  // isAlerted at 1; the expected 0 and the "not alerted" sentence show the restart did not fire
  // it.
  WithId<TTrigger>(1)->category = kAlertTrigger;
  WithId<TTrigger>(1)->target = 50;
  WithId<TTrigger>(1)->targetValue = 1;
  PutPlayerIn(4);
  Press(ButtonLabelled("Restart the story and try again."));
  ASSERT_EQ(App->currentRm, 1);
  EXPECT_EQ(WithId<t_entity>(50)->isAlerted, 0);
  EXPECT_NE(PaneText().find("The night porter is not alerted to your presence."),
            std::string::npos);
}

// Entering room 6 is expected to switch trigger 5 off and leave the wise man alerted; the second
// entry below checks the effect is not repeated.
TEST_F(EngineTest, EnteringRoomSixAlertsTheWiseManOnce) {
  EntityMgr->addEntity(content::kWiseManId, "wise man", kCharacter, 6, 0,
                       "An old man with a red book.", "in the corner", 0);
  PutPlayerIn(25);
  Press(ButtonLabelled(TChoice::At(39)->desc)); // press the switch marked disarm: east to 6
  ASSERT_EQ(App->currentRm, 6);
  EXPECT_EQ(WithId<TTrigger>(5)->isEnabled, 0);
  EXPECT_EQ(WithId<t_entity>(content::kWiseManId)->isAlerted, 1);
  const std::string pane = PaneText();
  EXPECT_NE(pane.find("A wise man is in the corner. The wise man is alerted to your presence.\n\n"),
            std::string::npos);
  EXPECT_EQ(pane.find(content::kWiseManText), std::string::npos) << "trigger 4 is no chain";

  // The alert is cleared by hand before the second entry, so a 1 afterwards could only come from
  // room 6's chain firing again.
  EntityMgr->setAlertness(content::kWiseManId, 0);
  PutPlayerIn(25);
  Press(ButtonLabelled(TChoice::At(39)->desc));
  EXPECT_EQ(WithId<t_entity>(content::kWiseManId)->isAlerted, 0)
      << "room 6's chain fires only once per run";
}

// Show-text triggers stay armed, so firing 4 twice prints its text twice, while trigger 3 prints
// once and stays silent after Disable.
TEST_F(EngineTest, ActivateAndDisableByNumber) {
  WindowMgr->SetStoryArea("");
  TriggerMgr->Activate(4);
  TriggerMgr->Activate(4);
  EXPECT_EQ(PaneText(), std::string(content::kWiseManText) + content::kWiseManText);
  WindowMgr->SetStoryArea("");
  TriggerMgr->Activate(3);
  TriggerMgr->Disable(3);
  TriggerMgr->Activate(3);
  EXPECT_EQ(PaneText(), content::kRedBookText);

  // Whatever trigger 7 is, firing and disabling it must leave every trigger's flag and the pane
  // exactly as they were.
  std::vector<uint8_t> before;
  for (TTrigger *t : TTrigger::Walk())
    before.push_back(t->isEnabled);
  TriggerMgr->Activate(7);
  TriggerMgr->Disable(7);
  std::vector<uint8_t> after;
  for (TTrigger *t : TTrigger::Walk())
    after.push_back(t->isEnabled);
  EXPECT_EQ(after, before);
  EXPECT_EQ(PaneText(), content::kRedBookText);
}

// Each loop must end with every chain in it switched off: 21 reaches 22, which names 21 back, and
// the test passing without hanging shows the walk stops there.
TEST_F(EngineTest, ChainsEndEvenWhenTheyLoop) {
  WindowMgr->SetStoryArea("");
  TriggerMgr->addTrigger(20, 0, kChainTrigger, 20, 0, 1, ""); // names itself
  TriggerMgr->addTrigger(21, 0, kChainTrigger, 22, 0, 1, ""); // 21 and 22 name each other
  TriggerMgr->addTrigger(22, 0, kChainTrigger, 21, 0, 1, "");
  TriggerMgr->addTrigger(23, 0, kChainTrigger, 24, 0, 1, ""); // 23 -> 24 -> text, then 24 is off
  TriggerMgr->addTrigger(24, 0, kChainTrigger, 25, 0, 1, "");
  TriggerMgr->addTrigger(25, 0, kShowTextTrigger, 0, 0, 1, "[25]");
  TriggerMgr->addTrigger(26, 0, kChainTrigger, 999, 0, 1, ""); // names no trigger
  TriggerMgr->Activate(20);
  TriggerMgr->Activate(21);
  TriggerMgr->Activate(23);
  // The second Activate(23) adds nothing, because 23 and 24 are already off; "[25]" appears only
  // once.
  TriggerMgr->Activate(23);
  // A chain whose target names no trigger is still switched off when fired.
  TriggerMgr->Activate(26);
  for (uint16_t id : {20, 21, 22, 23, 24, 26})
    EXPECT_EQ(WithId<TTrigger>(id)->isEnabled, 0) << id;
  EXPECT_EQ(WithId<TTrigger>(25)->isEnabled, 1) << "show-text triggers stay armed";
  EXPECT_EQ(PaneText(), "[25]");
}

TEST_F(EngineTest, UnknownCategoriesDoNothingAndStayEnabled) {
  WindowMgr->SetStoryArea("");
  // Eleven categories the engine does not act on, given ids 100 to 110 in turn; each keeps
  // isEnabled at 1 and prints nothing.
  const uint16_t categories[] = {0, 2, 3, 4, 5, 6, 7, 9, 12, 255, 65535};
  uint16_t id = 100;
  for (uint16_t c : categories) {
    TriggerMgr->addTrigger(id, 1, c, 9, 10, 1, "[text]");
    TriggerMgr->Activate(id);
    EXPECT_EQ(WithId<TTrigger>(id)->isEnabled, 1) << "category " << c;
    ++id;
  }
  // All eleven sit in room 1 with text, yet entering room 1 prints nothing, since entry fires only
  // chains.
  TriggerMgr->checkRoomEntrance(1); // only chains fire on entry
  EXPECT_EQ(PaneText(), "");
}

// Only an isEnabled of exactly 1 lets a trigger act, fired by number or on entering its room.
TEST_F(EngineTest, OnlyAnEnabledFlagOfOneLetsATriggerAct) {
  TriggerMgr->addTrigger(60, 0, kShowTextTrigger, 0, 0, 1, "[chained]");
  // Flag 1 comes last, so earlier iterations leave chains with flags 0, 2 and 255 in room 30; they
  // must stay silent when room 30 is entered again.
  const uint8_t flags[] = {0, 2, 255, 1};
  for (uint8_t flag : flags) {
    SCOPED_TRACE(static_cast<int>(flag));
    // Ids are kept apart per flag: 0 gives text 61 and chain 71, 1 gives 62 and 72, 2 gives 63 and
    // 73, 255 gives 61+7=68 and 78. No two flags share a record.
    const uint16_t text = static_cast<uint16_t>(61 + flag % 8), chain = text + 10;
    TriggerMgr->addTrigger(text, 0, kShowTextTrigger, 0, 0, flag, "[text]");
    TriggerMgr->addTrigger(chain, 30, kChainTrigger, 60, 0, flag, "");
    const std::string expected = flag == 1 ? "[text][chained]" : "";
    WindowMgr->SetStoryArea("");
    TriggerMgr->Activate(text);
    TriggerMgr->checkRoomEntrance(30);
    EXPECT_EQ(PaneText(), expected);
    // A chain that fires turns its own flag to 0; one that does not keeps the flag it was given,
    // even 2 or 255.
    EXPECT_EQ(WithId<TTrigger>(chain)->isEnabled, flag == 1 ? 0 : flag);
  }
}

TEST_F(EngineTest, PathwayAndAlertTriggersUseTheirOperandsLowBits) {
  // 65536 is 2^16, so only 9 and 10 survive in the low 16 bits; a second Activate must not spoil
  // the way up from 9 to 10.
  TriggerMgr->addTrigger(30, 0, kPathwayTrigger, 65536 + 9, 65536 + 10, 1, "");
  TriggerMgr->Activate(30);
  TriggerMgr->Activate(30);
  PutPlayerIn(9);
  EXPECT_EQ(RoomMgr->ChangeRoom(kUp), 1);
  EXPECT_EQ(App->currentRm, 10);

  EntityMgr->addEntity(40, "guard", kCharacter, 10, 0, "", "at the gate", 0);
  // 0x102 keeps 0x02 in its low 8 bits, so the guard is alerted with 2, not 258.
  TriggerMgr->addTrigger(31, 0, kAlertTrigger, 40, 0x102, 1, "");
  TriggerMgr->Activate(31);
  EXPECT_EQ(WithId<t_entity>(40)->isAlerted, 2) << "the flag is the low 8 bits";
}

TEST_F(EngineTest, EntranceChainReachedEarlierInTheWalkFiresOnce) {
  // 41, 42 and 43 are all in room 40, and 41 names 42: when the walk of room 40 reaches 42 it is
  // already off, so "[43]" is printed once.
  TriggerMgr->addTrigger(41, 40, kChainTrigger, 42, 0, 1, "");
  TriggerMgr->addTrigger(42, 40, kChainTrigger, 43, 0, 1, "");
  TriggerMgr->addTrigger(43, 40, kShowTextTrigger, 0, 0, 1, "[43]");
  // A show-text trigger in the entered room is not fired by entry.
  TriggerMgr->addTrigger(44, 40, kShowTextTrigger, 0, 0, 1, "[44 is no chain]");
  WindowMgr->SetStoryArea("");
  TriggerMgr->checkRoomEntrance(40);
  EXPECT_EQ(PaneText(), "[43]");
  EXPECT_EQ(WithId<TTrigger>(41)->isEnabled, 0);
  EXPECT_EQ(WithId<TTrigger>(42)->isEnabled, 0);
  // A second entry prints nothing more, since both chains are now off.
  TriggerMgr->checkRoomEntrance(40);
  EXPECT_EQ(PaneText(), "[43]");
}

// --- Entities and the inventory ---------------------------------------------------------------

TEST_F(EngineTest, ThePlayerIsNeverListedNorOffered) {
  // The player is in the entity table but must be left out of listings, hints and buttons.
  const t_entity *player = WithId<t_entity>(App->localPlayerID);
  ASSERT_NE(player, nullptr);
  // An empty listing is just "\n", the player's own room included.
  for (int room : {1, 8, 9, 17, int(player->roomNum)})
    EXPECT_EQ(EntityMgr->showRoomEntities(room), "\n") << "room " << room;
  WindowMgr->Window_Main_Clear_Choice_Btns();
  EXPECT_EQ(EntityMgr->getHints(player->roomNum), "");
  EXPECT_EQ(WindowMgr->ChoiceBtnNum, 0);
  // Still, the player can be examined, is a character, and has nothing to drop.
  EXPECT_EQ(EntityMgr->getObjectDesc(App->localPlayerID), "\n\nYou decide to examine the " +
                                                              player->name + ".\n\n" +
                                                              content::kPlayerDesc + "\n\n");
  EXPECT_EQ(EntityMgr->GetCategory(App->localPlayerID), kCharacter);
  EXPECT_EQ(EntityMgr->getObjectDesc(2), "");
  EXPECT_EQ(EntityMgr->GetCategory(2), 0);
  EXPECT_EQ(EntityMgr->dropItem(player->name, player->roomNum), 0);
}

TEST_F(EngineTest, ListingSentences) {
  // addEntity takes id, name, category, room, canTake, description, place and a last value that is
  // 0 in every call shown; rooms 40 and up are free for these records.
  EntityMgr->addEntity(20, "brass key", 0, 40, 1, "", "floor", 0);
  EntityMgr->addEntity(21, "cat", kCharacter, 40, 0, "", "asleep", 0);
  EntityMgr->addEntity(22, "parrot", kCharacter, 40, 1, "", "perch", 0);
  EntityMgr->addEntity(23, "statue", 0, 40, 2, "", "plinth", 0);
  EntityMgr->addEntity(24, "rug", 0, 40, 0, "", "floor", 0); // neither takeable nor a character
  EntityMgr->setAlertness(22, 1);
  // canTake 1 gives "There is a X on the place. ", a character gives "A X is place." and its alert
  // sentence, the parrot gets both, canTake 2 still lists the statue, and the rug with neither is
  // left out.
  EXPECT_EQ(EntityMgr->showRoomEntities(40),
            "There is a brass key on the floor. "
            "A cat is asleep. The cat is not alerted to your presence."
            "There is a parrot on the perch. A parrot is perch. The parrot is alerted to your "
            "presence."
            "There is a statue on the plinth. \n\n");
  // Room numbers are not cut down here: 65536+40 does not reach room 40, unlike a pathway
  // trigger's operands.
  EXPECT_EQ(EntityMgr->showRoomEntities(65536 + 40), "\n");
  EXPECT_EQ(EntityMgr->showRoomEntities(-1), "\n");
  EntityMgr->setAlertness(999, 1); // no such entity: nothing changes
  EXPECT_EQ(WithId<t_entity>(21)->isAlerted, 0);

  WindowMgr->Window_Main_Clear_Choice_Btns();
  // Hints cover all five entities, but the column holds eight buttons, so the rug's Examine button
  // is refused.
  EXPECT_EQ(EntityMgr->getHints(40), " EXAMINE brass key\r TAKE brass key\r EXAMINE cat\r ASK cat\r"
                                     " EXAMINE parrot\r TAKE parrot\r ASK parrot\r"
                                     " EXAMINE statue\r EXAMINE rug\r")
      << "the rug's button finds the column full, its hint is there all the same";
  EXPECT_EQ(ChoiceLabels(), (std::vector<std::string>{
                                "Examine brass key", "Take brass key", "Examine cat", "Ask cat",
                                "Examine parrot", "Take parrot", "Ask parrot", "Examine statue"}));
  // Each slot holds the category and target of the button made in it, in the order the hints list
  // them.
  const uint16_t categories[] = {kExamineButton, kTakeButton, kExamineButton, kAskButton,
                                 kExamineButton, kTakeButton, kAskButton,     kExamineButton};
  const int32_t targets[] = {20, 20, 21, 21, 22, 22, 22, 23};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(TActionData::At(i)->category, categories[i]);
    EXPECT_EQ(TActionData::At(i)->target, targets[i]);
  }

  EXPECT_EQ(EntityMgr->isObjectInRm("brass key", 40), 1);
  EXPECT_EQ(EntityMgr->isObjectInRm("Brass Key", 40), 0) << "names are case-sensitive";
  EXPECT_EQ(EntityMgr->isObjectInRm("brass key ", 40), 0);
  EXPECT_EQ(EntityMgr->isObjectInRm("brass key", 41), 0);
  // canTakeObject returns the stored canTake value, so 2 comes back as 2, not as a yes or no.
  EXPECT_EQ(EntityMgr->canTakeObject("statue", 40), 2) << "returned as stored";
  EXPECT_EQ(EntityMgr->canTakeObject("STATUE", 40), 0);
}

// After a move the entity buttons come first, two here ahead of three from room 17, while start-up
// puts the room's choices first.
TEST_F(EngineTest, EntityButtonsComeBeforeChoicesAfterAMoveAndAfterAtStartup) {
  EntityMgr->addEntity(20, "brass key", 0, 17, 1, "Small and cold.", "doormat", 0);
  Press(ButtonLabelled("Continue the adventure..."));
  std::vector<std::string> labels = ChoiceLabels();
  ASSERT_EQ(labels.size(), 5u);
  EXPECT_EQ(labels[0], "Examine brass key");
  EXPECT_EQ(labels[1], "Take brass key");
  EXPECT_NE(PaneText().find("There is a brass key on the doormat. \n\n" + kPrompt),
            std::string::npos);

  EntityMgr->addEntity(21, "milk bottle", 0, 1, 1, "", "step", 0);
  WindowMgr->Window_Main_Clear_Choice_Btns();
  // Init builds the current room, so the room is set to 1 before it runs.
  App->currentRm = 1;
  App->Init(); // start-up's order: the room's choices, then its entities
  EXPECT_EQ(ChoiceLabels(), (std::vector<std::string>{"Continue the adventure...",
                                                      "Examine milk bottle", "Take milk bottle"}));
}

TEST_F(EngineTest, TakeFailuresAndTheInventory) {
  EntityMgr->addEntity(20, "brass key", 0, 40, 1, "", "floor", 0);
  EntityMgr->addEntity(21, "anvil", 0, 40, 0, "", "floor", 0);
  EntityMgr->addEntity(22, "statue", 0, 40, 2, "", "plinth", 0);
  WindowMgr->SetStoryArea("");
  // Every one of these failures returns 0 and prints nothing: the object stays put and no
  // inventory line is made.
  EXPECT_EQ(EntityMgr->takeObject(20, 41, 1), 0) << "wrong room";
  EXPECT_EQ(EntityMgr->takeObject(21, 40, 1), 0) << "cannot be taken";
  EXPECT_EQ(EntityMgr->takeObject(22, 40, 1), 0) << "only canTake 1 counts";
  EXPECT_EQ(EntityMgr->takeObject(99, 40, 1), 0) << "no such object";
  EXPECT_EQ(PaneText(), "");
  EXPECT_TRUE(Inventory().empty());

  // Regression: a take by nobody used to leave the key in no room and in no inventory.
  EXPECT_EQ(EntityMgr->takeObject(20, 40, 999), 0);
  EXPECT_EQ(PaneText(), "\nAttempting to take brass key failed.\n");
  EXPECT_EQ(WithId<t_entity>(20)->roomNum, 40)
      << "a failed take must leave the object where it was";
  EXPECT_TRUE(Inventory().empty());
  EXPECT_EQ(EntityMgr->isObjectInRm("brass key", 40), 1);

  // addInventory fails for an entity that does not exist and makes no line, so hasItem stays 0.
  EXPECT_EQ(EntityMgr->addInventory(999, 6, 1), 0);
  EXPECT_TRUE(Inventory().empty()) << "no line for an entity that does not exist";
  EXPECT_EQ(EntityMgr->hasItem(1, 6), 0);
  EntityMgr->addEntity(content::kWiseManId, "wise man", kCharacter, 6, 0, "", "corner", 0);
  // Once the entity exists the line is made; hasItem then answers yes for entity 1 too, since
  // lines are not kept per entity.
  EXPECT_EQ(EntityMgr->addInventory(14, 6, 1), 1);
  EXPECT_EQ(EntityMgr->hasItem(1, 6), 1) << "lines are shared, whoever they were added for";
  EXPECT_EQ(EntityMgr->hasItem(999, 6), 0);
  EXPECT_EQ(EntityMgr->addInventory(1, 6, 1), 1);
  EXPECT_EQ(EntityMgr->takeObject(20, 40, 1), 1);
  EXPECT_EQ(EntityMgr->addInventory(1, 20, 3), 1);
  // The two adds of item 6 share one line, 1 + 1 = 2; the take puts the key in with 1, and adding
  // 3 makes 4.
  EXPECT_EQ(Inventory(), (std::vector<std::pair<int32_t, int32_t>>{{6, 2}, {20, 4}}));
  EXPECT_EQ(WithId<t_entity>(1)->inventory, t_inventory::At(1)) << "the last line visited";
}

// Asking by id prints the talk sentence; asking an id with no entity adds nothing.
TEST_F(EngineTest, AskingCharacters) {
  EntityMgr->addEntity(content::kWiseManId, "wise man", kCharacter, 6, 0, "", "corner", 0);
  EntityMgr->addEntity(15, "cat", kCharacter, 6, 0, "", "asleep", 0);
  WindowMgr->SetStoryArea("");
  EntityMgr->AskEntity(15);
  EXPECT_EQ(PaneText(), "\n\nYou decided to talk with the cat.");
  EntityMgr->AskEntity(999);
  EXPECT_EQ(PaneText(), "\n\nYou decided to talk with the cat.");

  PutPlayerIn(6);
  const std::string room = PaneText();
  // The button path adds the wise man's text and the prompt after the sentence, which a direct
  // AskEntity call does not.
  Press(ButtonLabelled("Ask wise man"));
  EXPECT_EQ(PaneText(),
            room + "\n\nYou decided to talk with the wise man." + content::kWiseManText + kPrompt);
}

TEST_F(EngineTest, RedBookOpensTheWayUpInRoomNine) {
  PutPlayerIn(9);
  EXPECT_EQ(ButtonLabelled("Use Red Book"), nullptr) << "not without the book";
  // Item 6 is placed in the inventory; the Use button then appears only in room 9, with target 6.
  EntityMgr->addInventory(1, 6, 1);
  PutPlayerIn(8);
  EXPECT_EQ(ButtonLabelled("Use Red Book"), nullptr) << "only in room 9";
  PutPlayerIn(9);
  ASSERT_NE(ButtonLabelled("Use Red Book"), nullptr);
  EXPECT_EQ(TActionData::At(0)->category, kUseButton);
  EXPECT_EQ(TActionData::At(0)->target, 6);

  const std::string room = PaneText();
  Press(ButtonLabelled("Use Red Book"));
  // Using the book prints the passage once and switches off triggers 2 and 3, leaving Use and a Go
  // Up button to 10.
  EXPECT_EQ(PaneText(), room + content::kRedBookText) << "the passage, once";
  EXPECT_EQ(WithId<TTrigger>(2)->isEnabled, 0);
  EXPECT_EQ(WithId<TTrigger>(3)->isEnabled, 0);
  EXPECT_EQ(ChoiceLabels(), (std::vector<std::string>{"Use Red Book", "Go Up"}));
  EXPECT_EQ(TActionData::At(1)->category, kUp);
  EXPECT_EQ(TActionData::At(1)->target, 10);

  for (int i = 0; i < 10; ++i)
    Press(ButtonLabelled("Use Red Book"));
  EXPECT_EQ(PaneText(), room + content::kRedBookText) << "no more text";
  EXPECT_EQ(WindowMgr->ChoiceBtnNum, 8);
  EXPECT_EQ(ChoiceLabels().size(), 8u);

  // The Go Up button does nothing until the pathway from 9 to 10 is enabled by hand.
  Press(ButtonLabelled("Go Up")); // room 9 has no way up yet
  EXPECT_EQ(App->currentRm, 9);
  RoomMgr->EnablePathway(9, 10, kPathwayTrigger);
  Press(ButtonLabelled("Go Up"));
  EXPECT_EQ(App->currentRm, 10);
  EXPECT_EQ(ChoiceLabels(), std::vector<std::string>{"Continue..."});

  // Elsewhere the use button does nothing.
  WindowMgr->Window_Main_Create_Choice_Btn(kUseButton, 6, "Use Red Book");
  Press(ButtonLabelled("Use Red Book"));
  EXPECT_EQ(WindowMgr->ChoiceBtnNum, 2);
}

// --- Rules that hold for every record with an id, and for any value of a flag ------------------

TEST_F(EngineTest, EveryRecordWithTheIdTakesPart) {
  {
    SCOPED_TRACE("Activate runs every trigger with the number");
    // Two triggers share id 90; one Activate runs both, in the order they were added.
    TriggerMgr->addTrigger(90, 0, kShowTextTrigger, 0, 0, 1, "[90a]");
    TriggerMgr->addTrigger(90, 0, kShowTextTrigger, 0, 0, 1, "[90b]");
    WindowMgr->SetStoryArea("");
    TriggerMgr->Activate(90);
    EXPECT_EQ(PaneText(), "[90a][90b]");
  }
  {
    SCOPED_TRACE("setAlertness alerts every entity with the id");
    EntityMgr->addEntity(91, "twin", kCharacter, 40, 0, "", "left", 0);
    EntityMgr->addEntity(91, "twin", kCharacter, 40, 0, "", "right", 0);
    EntityMgr->setAlertness(91, 1);
    EXPECT_EQ(EntityMgr->showRoomEntities(40),
              "A twin is left. The twin is alerted to your presence."
              "A twin is right. The twin is alerted to your presence.\n\n");
  }
  {
    SCOPED_TRACE("an entrance chain switches off every trigger with its number");
    // Room 41's chain 92 fires its target 93, then every trigger numbered 92, and entry switches
    // all of them off, the show-text one too.
    TriggerMgr->addTrigger(92, 41, kChainTrigger, 93, 0, 1, "");
    TriggerMgr->addTrigger(92, 0, kShowTextTrigger, 0, 0, 1, "[92]");
    TriggerMgr->addTrigger(93, 0, kShowTextTrigger, 0, 0, 1, "[93]");
    WindowMgr->SetStoryArea("");
    TriggerMgr->checkRoomEntrance(41);
    EXPECT_EQ(PaneText(), "[93][92]") << "the chain fired its target, then its namesake";
    TriggerMgr->Activate(92);
    EXPECT_EQ(PaneText(), "[93][92]") << "both triggers 92 are off after the entrance";
    TriggerMgr->Activate(93);
    EXPECT_EQ(PaneText(), "[93][92][93]") << "the chain's target stays armed";
  }
}

TEST_F(EngineTest, AnyNonZeroFlagMeansAlerted) {
  const struct {
    uint8_t flag;
    const char *sentence;
  } cases[] = {
      {0, " is not alerted"}, {1, " is alerted"}, {2, " is alerted"}, {255, " is alerted"}};
  EntityMgr->addEntity(94, "guard", kCharacter, 40, 0, "", "at the gate", 0);
  for (const auto &c : cases) {
    EntityMgr->setAlertness(94, c.flag);
    EXPECT_EQ(EntityMgr->showRoomEntities(40), "A guard is at the gate. The guard" +
                                                   std::string(c.sentence) +
                                                   " to your presence.\n\n")
        << "flag " << int(c.flag);
  }
}

TEST_F(EngineTest, HoldingAnItemIgnoresHowMany) {
  const content::TRedBook &book = content::kRedBook;
  // A quantity of 0, and below of -3, still counts as holding the item, and the book's button is
  // offered.
  ASSERT_EQ(EntityMgr->addInventory(App->localPlayerID, book.item, 0), 1);
  EXPECT_EQ(EntityMgr->hasItem(App->localPlayerID, book.item), 1) << "a line of none still counts";
  PutPlayerIn(book.room);
  EXPECT_NE(ButtonLabelled(book.label), nullptr);
  EntityMgr->addInventory(App->localPlayerID, 95, -3);
  EXPECT_EQ(EntityMgr->hasItem(App->localPlayerID, 95), 1);
}

TEST_F(EngineTest, ExaminingWithoutADescriptionStillTellsAndPrompts) {
  EntityMgr->addEntity(96, "blank card", 0, 17, 0, "", "doormat", 0);
  PutPlayerIn(17);
  const std::string room = PaneText();
  Press(ButtonLabelled("Examine blank card"));
  // An empty description still gives the sentence and the prompt; the four newlines are the two
  // breaks around the empty text.
  EXPECT_EQ(PaneText(), room + "\n\nYou decide to examine the blank card.\n\n\n\n" + kPrompt);
}

// An Examine button whose entity does not exist leaves the pane as it was: no sentence, no
// prompt.
TEST_F(EngineTest, ExaminingAnEntityThatDoesNotExistChangesNothing) {
  PutPlayerIn(17);
  // The create call returns 255 when the column is full, so this checks the button exists before
  // it is pressed.
  ASSERT_NE(WindowMgr->Window_Main_Create_Choice_Btn(kExamineButton, 4242, "Examine the fog"), 255);
  const std::string before = PaneText();
  Press(ButtonLabelled("Examine the fog"));
  EXPECT_EQ(PaneText(), before);
  EXPECT_EQ(App->currentRm, 17);
}

// --- Story sections ---------------------------------------------------------------------------

TEST_F(EngineTest, SectionsFollowTheirPaths) {
  // The book has two sections; path 1 of section 1 leads to 2, and from 2 back to 1.
  ASSERT_EQ(TStorySection::Count(), 2u);
  WindowMgr->SetStoryArea("");
  EXPECT_EQ(StoryMgr->ChangeSection(kPath1Code, 0), 1);
  EXPECT_EQ(App->currentSection, 2);
  EXPECT_EQ(PaneText(), "\n\nYou decide to Go to section 2. "
                        "This section two. All section narrative text goes here.\n\n" +
                            kPrompt);
  WindowMgr->SetStoryArea("");
  EXPECT_EQ(StoryMgr->ChangeSection(kPath1Code, 77), 1);
  EXPECT_EQ(App->currentSection, 1);
  EXPECT_EQ(PaneText(),
            "\n\nYou decide to Go to first section. This is the first section.\n\n" + kPrompt);

  WindowMgr->SetStoryArea("");
  // None of these codes moves the section or prints anything; the section stays at 1.
  for (uint16_t code : {13, 14, 15, 16, 17, 11, 0, 1})
    EXPECT_EQ(StoryMgr->ChangeSection(code, 0), 0) << code;
  EXPECT_EQ(App->currentSection, 1);
  EXPECT_EQ(PaneText(), "");
  // Displaying a section that does not exist prints nothing.
  StoryMgr->DisplaySection(99);
  EXPECT_EQ(PaneText(), "");
}

// Each path code follows its own path: its section and its words, never a neighbour's.
TEST_F(EngineTest, EachPathCodeFollowsItsOwnPath) {
  // Section 40 has six paths, to 41 to 46, each with its own words; only the four path codes are
  // tried.
  StoryMgr->addSection(40, "[40]", 41, "one", 42, "two", 43, "three", 44, "four", 45, "five", 46,
                       "six");
  for (uint16_t id = 41; id <= 46; ++id)
    StoryMgr->addSection(id, "[" + std::to_string(id) + "]", 0, "", 0, "", 0, "", 0, "", 0, "", 0,
                         "");
  const struct {
    TPathCode code;
    uint16_t section;
    const char *pane;
  } cases[] = {
      {kPath1Code, 41, "\n\nYou decide to one. [41]"},
      {kPath2Code, 42, "\n\nYou decide to two. [42]"},
      {kPath3Code, 43, "\n\nYou decide to three. [43]"},
      {kPath4Code, 44, "\n\nYou decide to four. [44]"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.code);
    // Each success moves to 41 to 44, so the section is put back to 40 before each case.
    App->currentSection = 40;
    WindowMgr->SetStoryArea("");
    EXPECT_EQ(StoryMgr->ChangeSection(c.code, 0), 1);
    EXPECT_EQ(App->currentSection, c.section);
    EXPECT_EQ(PaneText(), c.pane + kPrompt);
  }
}

TEST_F(EngineTest, SectionsBeyondThePlaceholders) {
  StoryMgr->addSection(5, "[5a]", 0, "", 0, "", 0, "", 0, "", 7, "five", 7, "six");
  StoryMgr->addSection(5, "[5b]", 6, "Take the stairs", 0, "", 0, "", 50, "Jump", 0, "", 0, "");
  StoryMgr->addSection(6, "[6]", 0, "", 0, "", 0, "", 0, "", 0, "", 0, "");
  WindowMgr->SetStoryArea("");
  StoryMgr->DisplaySection(5);
  // Both records with id 5 are shown, each followed by the prompt.
  EXPECT_EQ(PaneText(), "[5a]" + kPrompt + "[5b]" + kPrompt) << "every match, in order";

  App->currentSection = 5;
  WindowMgr->SetStoryArea("");
  EXPECT_EQ(StoryMgr->ChangeSection(16, 0), 0) << "paths 5 and 6 are never chosen";
  // [5a] has 0 for path 1, so [5b]'s path to 6, "Take the stairs", is used.
  EXPECT_EQ(StoryMgr->ChangeSection(kPath1Code, 0), 1) << "the first section with that path";
  EXPECT_EQ(PaneText(), "\n\nYou decide to Take the stairs. [6]" + kPrompt);

  // A path to a section that does not exist: the sentence, and then a dead end.
  App->currentSection = 5;
  WindowMgr->SetStoryArea("");
  // Section 50 does not exist: the move still succeeds and prints its sentence, but no text or
  // prompt follows, and no path leads on from 50.
  EXPECT_EQ(StoryMgr->ChangeSection(kPath4Code, 0), 1);
  EXPECT_EQ(App->currentSection, 50);
  EXPECT_EQ(PaneText(), "\n\nYou decide to Jump. ");
  EXPECT_EQ(StoryMgr->ChangeSection(kPath1Code, 0), 0);
}

} // namespace
