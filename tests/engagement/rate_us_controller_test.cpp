#include "engagement/rate_us_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engagement_world.h"
#include "engine/color.h"
#include "engine/object.h"

namespace {

using engagement::RateUsController;
using testing::ElementsAre;

// The dialog as a scene lays it out: the panel is the first child of the first child, with five
// star buttons bound to ClickToRate, the submit button and the thank-you element inside it.
std::string rateUsObject(const std::string& name) {
  std::string stars;
  for (int n = 1; n <= 5; ++n) {
    if (n > 1) stars += ",";
    stars += R"({"name": "Star)" + std::to_string(n) +
             R"(", "image": {"color": "#808080FF"}, "button": {"onClick": [{"object": ")" + name +
             R"(", "component": "RateUsController", "operation": "ClickToRate", "argument": )" +
             std::to_string(n) + "}]}}";
  }
  std::string refs;
  for (int n = 1; n <= 5; ++n) {
    if (n > 1) refs += ", ";
    refs += "\"" + name + "/Canvas/Panel/Star" + std::to_string(n) + "\"";
  }
  return R"({"name": ")" + name + R"(", "components": [{"type": "RateUsController", "fields": {
             "stars": [)" +
         refs + R"(],
             "BtnRateSubmit": ")" +
         name + R"(/Canvas/Panel/Submit",
             "Thankyou": ")" +
         name + R"(/Canvas/Panel/Thanks"}}],
           "children": [{"name": "Canvas", "children": [{"name": "Panel", "active": false,
             "children": [)" +
         stars + R"(,
               {"name": "Submit", "active": false, "button": {"onClick": [{"object": ")" +
         name +
         R"(", "component": "RateUsController", "operation": "SubmitRateFunction"}]}},
               {"name": "Thanks", "active": false}]}]}]})";
}

// An app process whose first scene holds the dialog.
struct Dialog {
  Dialog() {
    world.scenes.scene("Final", "[" + rateUsObject("RateUs") + "]");
    app = &world.boot("Final");
    controller = RateUsController::Instance(*app);
  }
  engine::Object& part(const std::string& name) const {
    return *app->find("RateUs/Canvas/Panel/" + name);
  }
  // Each star as "on", "off" or "-" (still the scene's own colour).
  std::vector<std::string> starStates() const {
    std::vector<std::string> out;
    for (int n = 1; n <= 5; ++n) {
      const engine::Color c = part("Star" + std::to_string(n)).image->color;
      if (engine::approximatelyEqual(c, RateUsController::starOnColor.toColor())) {
        out.push_back("on");
      } else if (engine::approximatelyEqual(c, RateUsController::starOffColor.toColor())) {
        out.push_back("off");
      } else {
        out.push_back("-");
      }
    }
    return out;
  }
  bool panelShown() const { return part("Submit").parent()->isShown(); }

  engagementtest::World world;
  engine::Runtime* app = nullptr;
  RateUsController* controller = nullptr;
};

class RateUs : public testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(d.controller, nullptr); }

  Dialog d;
  engine::Runtime& app = *d.app;
  RateUsController& rateUs = *d.controller;
};

TEST(RateUsColours, StarColoursAreTheTwoConstantsOverTwoHundredFiftyFive) {
  const engine::Color on = RateUsController::starOnColor.toColor();
  const engine::Color off = RateUsController::starOffColor.toColor();
  EXPECT_NEAR(on.r, 1.0f, 1e-5);
  EXPECT_NEAR(on.b, 0.88235f, 1e-5);
  EXPECT_NEAR(on.a, 1.0f, 1e-5);
  EXPECT_NEAR(off.r, 0.12157f, 1e-5);
  EXPECT_NEAR(off.g, 0.03529f, 1e-5);
  EXPECT_NEAR(off.a, 0.39216f, 1e-5);
}

struct StarCase {
  const char* name;
  std::vector<int> taps;
  std::vector<std::string> states;
  int rating;
};

TEST(RateUsStars, TapsRaiseLowerOrToggleTheStars) {
  const std::vector<StarCase> cases = {
      {"first tap raises", {3}, {"on", "on", "on", "-", "-"}, 3},
      {"then a higher star", {3, 5}, {"on", "on", "on", "on", "on"}, 5},
      {"then a lower star", {3, 5, 2}, {"on", "on", "off", "off", "off"}, 2},
      {"lower always starts at the last star", {2, 1}, {"on", "off", "off", "off", "off"}, 1},
      {"same star turns it off", {4, 4}, {"on", "on", "on", "off", "-"}, 4},
      {"same star a third time turns it on", {4, 4, 4}, {"on", "on", "on", "on", "-"}, 4},
      {"first star twice", {1, 1}, {"off", "-", "-", "-", "-"}, 1},
      {"five then four", {5, 4}, {"on", "on", "on", "on", "off"}, 4},
      {"lower then same star", {5, 3, 3}, {"on", "on", "off", "off", "off"}, 3},
      {"raise after a toggle", {4, 4, 5}, {"on", "on", "on", "on", "on"}, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Dialog d;
    ASSERT_NE(d.controller, nullptr);
    for (int n : c.taps)
      d.controller->ClickToRate(n);
    EXPECT_EQ(d.starStates(), c.states);
    EXPECT_EQ(d.controller->currentRating(), c.rating);
    EXPECT_TRUE(d.part("Submit").isShown());
    EXPECT_FALSE(d.controller->isFirstClick());
  }
}

TEST_F(RateUs, StarButtonsCallClickToRateWithTheirNumber) {
  rateUs.ShowRateUs();
  EXPECT_TRUE(d.panelShown());
  EXPECT_FALSE(app.tap(d.part("Submit")));  // hidden until a star is tapped
  ASSERT_TRUE(app.tap(d.part("Star2")));
  app.frame(0.1);
  EXPECT_THAT(d.starStates(), ElementsAre("on", "on", "-", "-", "-"));
  EXPECT_TRUE(app.tap(d.part("Submit")));
}

TEST_F(RateUs, SameStarTestUsesThePlatformColourEquality) {
  struct Case {
    const char* name;
    engine::Color before;
    const char* after;
  };
  const engine::Color on = RateUsController::starOnColor.toColor();
  const std::vector<Case> cases = {
      {"exactly on", on, "off"},
      {"on within rounding", {on.r, on.g, on.b + 1e-6f, on.a}, "off"},
      {"one 8-bit step away", {on.r, on.g, 224.0f / 255.0f, on.a}, "on"},
      {"off", RateUsController::starOffColor.toColor(), "on"},
  };
  rateUs.ClickToRate(3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    d.part("Star3").image->color = c.before;
    rateUs.ClickToRate(3);
    EXPECT_EQ(d.starStates()[2], c.after);
    EXPECT_EQ(rateUs.currentRating(), 3);
  }
}

struct SubmitCase {
  const char* name;
  std::vector<int> taps;
  bool storePage;
};

TEST(RateUsSubmit, ShowsThanksHidesHalfASecondLaterAndOpensTheStoreForFourAndFive) {
  const std::vector<SubmitCase> cases = {
      {"no star tapped", {}, false},
      {"three", {3}, false},
      {"four", {4}, true},
      {"five", {5}, true},
      {"four turned off", {4, 4}, true},
      {"five lowered to three", {5, 3}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Dialog d;
    ASSERT_NE(d.controller, nullptr);
    d.controller->ShowRateUs();
    for (int n : c.taps)
      d.controller->ClickToRate(n);

    d.controller->SubmitRateFunction();
    EXPECT_TRUE(d.part("Thanks").isShown());
    if (c.storePage) {
      EXPECT_THAT(d.world.journalDetails("uri"),
                  ElementsAre("\"market://details?id=com.example.tips\""));
    } else {
      EXPECT_THAT(d.world.journalDetails("uri"), ElementsAre());
    }
    d.app->runFor(0.45);
    EXPECT_TRUE(d.panelShown());
    d.app->runFor(0.1);
    EXPECT_FALSE(d.panelShown());
    EXPECT_THAT(d.app->log().lines(), ElementsAre());
  }
}

TEST_F(RateUs, ShowingAgainKeepsTheStateAndDoesNotCancelAPendingHide) {
  rateUs.ShowRateUs();
  rateUs.ClickToRate(5);
  rateUs.SubmitRateFunction();
  app.runFor(0.2);
  rateUs.ShowRateUs();
  app.runFor(0.4);
  EXPECT_FALSE(d.panelShown());

  rateUs.ShowRateUs();
  EXPECT_THAT(d.starStates(), ElementsAre("on", "on", "on", "on", "on"));
  EXPECT_TRUE(d.part("Submit").isShown());
  EXPECT_TRUE(d.part("Thanks").isShown());
  rateUs.ClickToRate(4);  // not a first tap any more: lowers
  EXPECT_THAT(d.starStates(), ElementsAre("on", "on", "on", "on", "off"));
}

TEST_F(RateUs, FirstDialogIsKeptAcrossLoadsAndALaterCopyDestroysItself) {
  d.world.scenes.scene("Other", "[" + rateUsObject("RateUsCopy") + R"(, {"name": "Plain"}])");
  rateUs.ClickToRate(2);
  app.loadScene("Other");
  app.frame(0.1);
  app.frame(0.1);
  EXPECT_EQ(app.activeSceneName(), "Other");
  EXPECT_EQ(RateUsController::Instance(app), &rateUs);
  EXPECT_EQ(app.find("RateUsCopy"), nullptr);
  EXPECT_NE(app.find("Plain"), nullptr);
  ASSERT_NE(app.find("RateUs"), nullptr);
  EXPECT_EQ(rateUs.currentRating(), 2);

  // Its delayed hide outlives a scene change, and the first scene's own copy goes as well.
  rateUs.ShowRateUs();
  rateUs.SubmitRateFunction();
  app.loadScene("Final");
  app.runFor(0.6);
  EXPECT_FALSE(d.panelShown());
  EXPECT_EQ(RateUsController::Instance(app), &rateUs);
  int dialogs = 0;
  for (const auto& root : app.roots())
    dialogs += root->component<RateUsController>() ? 1 : 0;
  EXPECT_EQ(dialogs, 1);
}

TEST_F(RateUs, BadStarNumbersAndMissingStarsAreErrorLines) {
  rateUs.ClickToRate(0);
  rateUs.ClickToRate(6);
  EXPECT_THAT(d.starStates(), ElementsAre("-", "-", "-", "-", "-"));
  EXPECT_TRUE(rateUs.isFirstClick());
  EXPECT_EQ(app.log().lines().size(), 2u);

  rateUs.stars.pop_back();
  rateUs.ClickToRate(5);
  EXPECT_TRUE(app.log().contains("RateUs: RateUsController: star 4 is not set"));
  // The steps before the missing star stay done; the rest of the tap does not happen.
  EXPECT_THAT(d.starStates(), ElementsAre("on", "on", "on", "on", "-"));
  EXPECT_FALSE(d.part("Submit").isShown());
}

}  // namespace
