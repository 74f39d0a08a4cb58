/*
 * Drives the guide pager on a simulated host by tapping its Next and Prev buttons and pressing the
 * back key. A page counter that outlives scene loads selects the tip and the picture, and a fixed
 * sequence of set-up steps paints, titles and fills the page, stopping at the first required field
 * that is unset. open() boots, sets the theme and loads the guide, and tap() waits for the page to
 * settle before the tests look at it. The last suite checks the replacement of the game's name in
 * a tip on its own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/theme.h"
#include "config/atad_gm.h"
#include "guide/roblox_guide_contoller.h"
#include "guide_host.h"
#include "guide_scenes.h"

namespace {

using guide::RobloxGuideContoller;
using testing::IsEmpty;

const engine::Color kDarker{0.1f, 0.2f, 0.3f, 1.0f};
const engine::Color kDarker2{0.4f, 0.5f, 0.6f, 1.0f};

std::string gameName() {
  return std::string(app::atad_gm::Rx_g_name);
}
// Pages count from 1 here while counter() counts from 0, so counter 1 goes with title(2). The name
// and "Tip 2" are joined with nothing between them.
std::string title(int page) {
  return gameName() + "Tip " + std::to_string(page);
}

class GuidePager : public testing::Test {
 protected:
  // Starts the process and opens the guide with these tips and pictures.
  void open(const std::vector<std::string>& tips, const std::vector<std::string>& pictures,
            const std::set<std::string>& unset = {},
            engine::RuntimePlatform platform = engine::RuntimePlatform::Android) {
    host.scenes.scene("Boot", guidetest::bootScene());
    host.scenes.scene("RobloxGuide0", guidetest::guideScene(tips, pictures, unset));
    // A bare scene is enough, since these tests only ask whether the final scene became active.
    host.scenes.scene("RobloxFinal", R"([{"name": "FinalMarker"}])");
    host.boot("Boot", platform);
    auto& theme = app::loadingTheme(*host);
    theme.UIBaseColor_Darker = kDarker;
    theme.UIBaseColor_Darker_2 = kDarker2;
    host.markLog();
    host->loadScene("RobloxGuide0");
    settle();
  }
  // Runs the frames that a scene load and the new scene's start take.
  void settle() { host->runFor(0.1); }
  // Goes through the host's tap, which refuses a button that cannot be pressed, instead of calling
  // the pager directly. The failed ASSERT leaves only this helper, not the test.
  void tap(const char* button) {
    ASSERT_TRUE(host->tap(*host->find(button))) << button << " is not tappable";
    settle();
  }
  std::string shownTitle() { return host->find("Title")->text->text; }
  std::string shownText() { return host->find("Body")->text->text; }
  bool prevInteractable() { return host->find("Prev")->button->interactable; }
  // Read from the host and not from the component, so it can be asked while the final scene is
  // active and no pager exists.
  int counter() { return RobloxGuideContoller::scenecounterRblx(*host); }

  guidetest::GuideHost host;
};

TEST_F(GuidePager, FirstPageIsPaintedTitledAndHasNoWayBack) {
  open({"Collect rblxgamename coins", "b"}, {"tip1", "tip2"});
  EXPECT_EQ(host->find("Cam")->camera->background, kDarker);
  for (const char* panel : {"Top", "Content", "Bar", "Handle", "Opt1"})
    EXPECT_EQ(host->find(panel)->image->color, kDarker2) << panel;
  EXPECT_EQ(shownTitle(), title(1));
  EXPECT_EQ(shownText(), "Collect " + gameName() + " coins");
  EXPECT_EQ(host->find("Picture")->image->picture.name, "tip1");
  EXPECT_FALSE(prevInteractable());

  // On the first page the back key must do nothing at all: no page below 0, no ad trigger, no
  // scene change and no request to quit.
  host->pressBack();
  settle();
  EXPECT_EQ(counter(), 0);
  EXPECT_EQ(host.adTriggers(), 0);
  EXPECT_EQ(host->activeSceneName(), "RobloxGuide0");
  EXPECT_FALSE(host->quitRequested());
  EXPECT_THAT(host.newLogLines(), IsEmpty());
}

TEST_F(GuidePager, APageTurnReadsTheScenesOwnListsWithoutCopyingThem) {
  open({"a", "b", "c"}, {"p1", "p2", "p3"});
  // Looks the pager up anew at each use, because a page turn can replace the component. The list
  // addresses taken below are only compared, so equal addresses show that no copy was made.
  const auto pager = [&] { return host->find("Guide")->component<RobloxGuideContoller>(); };
  const std::vector<std::string>* tips = &pager()->Tips.items();
  const std::vector<std::string>* pictures = &pager()->GuideImages.names().items();
  tap("Next");
  ASSERT_EQ(counter(), 1);
  EXPECT_EQ(&pager()->Tips.items(), tips);
  EXPECT_EQ(&pager()->GuideImages.names().items(), pictures);
  EXPECT_EQ(shownText(), "b");
  EXPECT_EQ(host->find("Picture")->image->picture.name, "p2");
}

TEST_F(GuidePager, WalksForwardAndBackWithOneAdTriggerPerTurn) {
  open({"a", "b", "c"}, {"p1", "p2", "p3"});
  std::vector<std::string> titles;
  for (const char* button : {"Next", "Next", "Prev", "Prev"}) {
    tap(button);
    titles.push_back(shownTitle());
  }
  EXPECT_EQ(titles, (std::vector<std::string>{title(2), title(3), title(2), title(1)}));
  // Two turns forward and two back move the counter 0, 1, 2, 1, 0 and count one trigger each.
  EXPECT_EQ(host.adTriggers(), 4);
  EXPECT_EQ(counter(), 0);
}

TEST_F(GuidePager, NextOnTheLastPageOpensTheFinalSceneAndComesBackThere) {
  open({"a", "b", "c"}, {"p1", "p2", "p3"});
  tap("Next");
  tap("Next");
  ASSERT_EQ(host.adTriggers(), 2);
  tap("Next");
  EXPECT_EQ(host->activeSceneName(), "RobloxFinal");
  // Opening the final scene is not a page turn: it adds no trigger and leaves the counter at 2.
  // That is why loading the guide again shows page 3 and does not run past the list.
  EXPECT_EQ(host.adTriggers(), 2);
  EXPECT_EQ(counter(), 2);

  host->loadScene("RobloxGuide0");
  settle();
  EXPECT_EQ(shownTitle(), title(3));
  EXPECT_EQ(shownText(), "c");
  EXPECT_TRUE(prevInteractable()) << "past the first page Prev is as the scene gives it";
}

// The only page is the first and the last at once, so Prev is disabled and Next goes straight to
// the final scene, with no turn and no trigger.
TEST_F(GuidePager, ASingleTipHasNoWayBackAndNextFinishesAtOnce) {
  open({"only"}, {"p1"});
  EXPECT_EQ(shownTitle(), title(1));
  EXPECT_FALSE(prevInteractable());
  tap("Next");
  EXPECT_EQ(host->activeSceneName(), "RobloxFinal");
  EXPECT_EQ(host.adTriggers(), 0);
  EXPECT_EQ(counter(), 0);
}

TEST_F(GuidePager, WithoutTipsThePageStopsAtTheTextAndNextFinishes) {
  open({}, {});
  // The title is written before the tip is read, so it is already new while the body still has the
  // scene's text. Next treats an empty list as being on the last page.
  EXPECT_EQ(shownTitle(), title(1));
  EXPECT_EQ(shownText(), "scene text");
  EXPECT_TRUE(prevInteractable()) << "the set-up stopped before the Prev step";
  ASSERT_EQ(host.newLogLines().size(), 1u);
  EXPECT_THAT(host.newLogLines()[0], testing::HasSubstr("Tips"));
  tap("Next");
  EXPECT_EQ(host->activeSceneName(), "RobloxFinal");
}

TEST_F(GuidePager, AShortPictureListLeavesTheScenePictureOnTheLastPage) {
  open({"a", "b"}, {"p1"});
  tap("Next");
  EXPECT_EQ(shownTitle(), title(2));
  EXPECT_EQ(shownText(), "b");
  // Page 1 showed "p1", so this name means that the turn starts from the scene's own picture and
  // index 1, beyond the one-entry list, sets nothing. The tip, handled earlier, is shown all the
  // same.
  EXPECT_EQ(host->find("Picture")->image->picture.name, "scene-picture");
  ASSERT_EQ(host.newLogLines().size(), 1u);
  EXPECT_THAT(host.newLogLines()[0], testing::HasSubstr("GuideImages"));
}

TEST_F(GuidePager, AMissingRequiredFieldStopsTheSetUpAtItsStep) {
  open({"a"}, {"p1"}, {"scroll_bar"});
  EXPECT_EQ(host->find("Cam")->camera->background, kDarker);
  // The panels are painted one by one, not checked beforehand: the content panel comes before the
  // unset scroll bar and keeps its new colour, while the handle and the options come after it and
  // stay as they were.
  EXPECT_EQ(host->find("Content")->image->color, kDarker2);
  EXPECT_NE(host->find("Handle")->image->color, kDarker2);
  EXPECT_NE(host->find("Opt1")->image->color, kDarker2);
  EXPECT_EQ(shownTitle(), "scene title");
  EXPECT_THAT(host.newLogLines(),
              testing::ElementsAre("Guide: RobloxGuideContoller: scroll_bar is not set"));
}

// Which steps of the page set-up are done when a required field is unset: the steps before the
// one that needs it, and none after.
struct UnsetField {
  const char* field;
  int stepsDone;  // 1 camera, 2 panels, 3 options, 4 title, 5 text, 6 picture, 7 Prev
};

class GuideUnsetField : public GuidePager, public testing::WithParamInterface<UnsetField> {};

TEST_P(GuideUnsetField, StopsTheSetUpAtTheStepThatNeedsIt) {
  const UnsetField& c = GetParam();
  // The tip is just the placeholder, so a finished text step shows exactly the game's name.
  open({"rblxgamename"}, {"p1"}, {c.field});
  const int done = c.stepsDone;
  // Comparing two truth values tests both directions. For ContentText, with 4 steps done, the
  // camera, panels, options and title must have changed, and the text and picture must not have.
  EXPECT_EQ(host->find("Cam")->camera->background == kDarker, done >= 1);
  EXPECT_EQ(host->find("Handle")->image->color == kDarker2, done >= 2);
  EXPECT_EQ(host->find("Opt1")->image->color == kDarker2, done >= 3);
  EXPECT_EQ(shownTitle() == title(1), done >= 4);
  EXPECT_EQ(shownText() == gameName(), done >= 5);
  EXPECT_EQ(host->find("Picture")->image->picture.name == "p1", done >= 6);
  EXPECT_TRUE(prevInteractable());
  EXPECT_THAT(
      host.newLogLines(),
      testing::ElementsAre("Guide: RobloxGuideContoller: " + std::string(c.field) + " is not set"));
}

// Each number is one less than the step that needs the field: tip is needed by step 4, so 3 steps
// are done. Prev is the last step, so it keeps its scene state in every case.
INSTANTIATE_TEST_SUITE_P(Fields, GuideUnsetField,
                         testing::Values(UnsetField{"Maincam", 0}, UnsetField{"top_panel", 1},
                                         UnsetField{"scroll_handler", 1}, UnsetField{"tip", 3},
                                         UnsetField{"ContentText", 4}, UnsetField{"GuideImage", 5},
                                         UnsetField{"PrevBtn", 6}),
                         [](const auto& info) { return std::string(info.param.field); });

struct BackKey {
  const char* what;
  engine::RuntimePlatform platform;
  int page;      // the page after the key, 1-based
  int triggers;  // ad triggers counted after the key
};

class GuideBackKey : public GuidePager, public testing::WithParamInterface<BackKey> {};

// The Next tap counts one trigger in both cases. On Android the key turns back to page 1 and
// counts a second; in the editor page 2 and the single trigger remain.
TEST_P(GuideBackKey, TurnsBackOnlyOnADevice) {
  open({"a", "b", "c"}, {"p1", "p2", "p3"}, {}, GetParam().platform);
  tap("Next");
  host->pressBack();
  settle();
  EXPECT_EQ(shownTitle(), title(GetParam().page));
  EXPECT_EQ(host.adTriggers(), GetParam().triggers);
}

INSTANTIATE_TEST_SUITE_P(Platforms, GuideBackKey,
                         testing::Values(BackKey{"Android", engine::RuntimePlatform::Android, 1, 2},
                                         BackKey{"Editor", engine::RuntimePlatform::Editor, 2, 1}),
                         [](const auto& info) { return std::string(info.param.what); });

struct Placeholder {
  const char* tip;
  const char* shown;  // with "<N>" for the game's name
};

class GamePlaceholder : public testing::TestWithParam<Placeholder> {};

TEST_P(GamePlaceholder, IsReplacedExactlyLeftToRight) {
  // A name that holds the placeholder itself shows that an inserted name is not searched again.
  const std::string name = "[rblxgamename]";
  std::string expected = GetParam().shown;
  // The search resumes behind the inserted name, and 3 is the length of "<N>".
  for (auto at = expected.find("<N>"); at != std::string::npos;
       at = expected.find("<N>", at + name.size()))
    expected.replace(at, 3, name);
  EXPECT_EQ(guide::fillGameName(GetParam().tip, name), expected);
}

// Matching is case-sensitive and needs the whole word. In "rblxrblxgamenamegamename" the match
// starts at index 4, and the pieces around it, "rblx" and "gamename", are not joined into a new
// match.
INSTANTIATE_TEST_SUITE_P(
    Cases, GamePlaceholder,
    testing::Values(Placeholder{"Play rblxgamename, love rblxgamename!", "Play <N>, love <N>!"},
                    Placeholder{"RBLXGAMENAME and Rblxgamename", "RBLXGAMENAME and Rblxgamename"},
                    Placeholder{"rblx gamename", "rblx gamename"},
                    Placeholder{"rblxrblxgamenamegamename", "rblx<N>gamename"},
                    Placeholder{"rblxgamenamerblxgamename", "<N><N>"}, Placeholder{"", ""}));

}  // namespace
