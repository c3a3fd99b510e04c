// The book played in the real window: what start-up draws, and the pointer on the buttons.
#include <gtest/gtest.h>

#include <FL/Fl_Box.H>
#include <FL/Fl_RGB_Image.H>
#include <unistd.h>

#include "app/app.h"
#include "content/book_texts.h"
#include "content/room_texts.h"
#include "story/story_mgr.h"
#include "tests/support.h"
#include "window/window_mgr.h"
#include "world/entity.h"

using namespace qtest;

namespace {

// The prompt that ends the pane whenever the engine waits for a choice; a take, below, appends its
// line without it.
const std::string kPrompt = kWhatNowPrompt;

class PlayTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Start-up loads its picture by a relative path under data/, so the working directory must be
    // the source tree; a failed chdir stops the test before the game starts.
    ASSERT_EQ(chdir(QORVANE_SOURCE_DIR), 0);
    StartGameAndShow();
  }
};

TEST_F(PlayTest, StartupShowsTitleIntroductionFirstRoomAndOneButton) {
  // The whole pane after start-up, in order: title, introduction, the first room's text, a
  // newline, then the prompt.
  EXPECT_EQ(PaneText(),
            std::string(kAppTitle) + content::kStoryIntro + content::kRoomText01 + "\n" + kPrompt);
  EXPECT_EQ(PaneTopLine(), 1);
  EXPECT_EQ(ChoiceLabels(), std::vector<std::string>{"Continue the adventure..."});
  // A null StoryImg means the plate failed to load; the panel must then show that same image
  // object.
  ASSERT_NE(WindowMgr->StoryImg, nullptr) << "data/media/img/brownBox.jpg did not load";
  EXPECT_EQ(WindowMgr->StoryImgPanel->image(), static_cast<Fl_Image *>(WindowMgr->StoryImg));
}

// Plays the book with real pointer clicks, by the labels a reader sees.
TEST_F(PlayTest, ShortestWayToTheBestEndingTakesFiveClicks) {
  // Choice ids in play order; each is turned into the label a reader sees, and the button is
  // looked up afresh after every click because each click rebuilds the column.
  const int choices[] = {1, 26, 41, 5, 44};
  for (int id : choices) {
    const std::string label = WithId<TChoice>(id)->desc;
    ASSERT_NE(ButtonLabelled(label), nullptr) << "no button for choice " << id;
    Click(ButtonLabelled(label));
  }
  EXPECT_EQ(App->currentRm, 9);
  EXPECT_NE(PaneText().find("Game Over"), std::string::npos);
  EXPECT_TRUE(ChoiceLabels().empty());
}

TEST_F(PlayTest, ExamineAndTakeWithThePointer) {
  // Puts a thing with id 20 in room 17, where the first room's only choice leads, so it can be
  // examined and taken there.
  EntityMgr->addEntity(20, "brass key", 0, 17, 1, "Small and cold.", "doormat", 0);
  Click(ButtonLabelled("Continue the adventure..."));
  ASSERT_EQ(App->currentRm, 17);
  const std::string room = PaneText();

  Click(ButtonLabelled("Examine brass key"));
  EXPECT_EQ(PaneText(),
            room + "\n\nYou decide to examine the brass key.\n\nSmall and cold.\n\n" + kPrompt);
  EXPECT_EQ(PaneTopLine(), 1);

  // Buttons are taken in screen order before the take, so the take button's neighbours can be
  // compared by position afterwards.
  std::vector<Fl_Button *> before = ChoiceButtons();
  const std::string beforeTake = PaneText();
  Click(ButtonLabelled("Take brass key"));
  EXPECT_EQ(PaneText(), beforeTake + "\nYou took the brass key.\n") << "no prompt after a take";
  EXPECT_EQ(ButtonLabelled("Take brass key"), nullptr);
  EXPECT_EQ(WindowMgr->ChoiceBtnNum, 4);
  std::vector<Fl_Button *> after = ChoiceButtons();
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(after[0], before[0]);
  // The take button was second from the top, so after[i] must sit where before[i + 1] did: the
  // column closes no gap.
  for (size_t i = 1; i < 4; ++i)
    EXPECT_EQ(after[i]->y(), before[i + 1]->y()) << "the buttons below stay where they were";
  // A taken thing leaves every room (room 0) and becomes the only inventory entry, with quantity
  // 1.
  EXPECT_EQ(WithId<t_entity>(20)->roomNum, 0);
  ASSERT_EQ(t_inventory::Count(), 1u);
  EXPECT_EQ(t_inventory::At(0)->itemID, 20);
  EXPECT_EQ(t_inventory::At(0)->qty, 1);
  EXPECT_EQ(EntityMgr->showRoomEntities(17), "\n");
  EXPECT_NE(EntityMgr->getObjectDesc(20), "") << "taken things can still be examined";
  // With the column cleared and the key gone from room 17, asking for that room's hints again must
  // add no button.
  WindowMgr->Window_Main_Clear_Choice_Btns();
  EntityMgr->getHints(17);
  EXPECT_EQ(WindowMgr->ChoiceBtnNum, 0);
}

} // namespace
