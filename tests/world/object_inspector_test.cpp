// The preview's inspector: what it says of a point of the screen.
#include "world/object_inspector.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/desktop_device.h"
#include "world/world.h"

namespace {

using testing::HasSubstr;

cli::WorldOptions defaultApp() {
  cli::WorldOptions options;
  options.content = std::filesystem::path(std::getenv("COMPANION_SOURCE_DIR")) / "content";
  return options;
}

// The consent screen of a first start, on the default 1080 x 2340 screen.
struct ConsentScreen : testing::Test {
  void SetUp() override {
    ASSERT_TRUE(world.start());
    world.wait(3.0);
    ASSERT_EQ(world.runtime()->activeSceneName(), "GdprUpdated");
  }
  cli::Inspection at(float x, float y) {
    return cli::inspectPoint(*world.runtime(), 1080, 2340, x, y);
  }
  cli::World world{defaultApp()};
};

TEST_F(ConsentScreen, NamesWhatIsUnderThePointAsTheSceneFileGivesItAndAsItIsNow) {
  // The confirm button spans 0.15 to 0.85 of the width, 0.12 to 0.2 of the safe area's height
  // from its bottom (63 pixels above the screen's): its label is on top of it.
  const cli::Inspection label = at(540.0f, 2340.0f - 63.0f - 0.16f * 2211.0f);
  EXPECT_THAT(label.text, testing::StartsWith("(540, 1923) of 1080 x 2340: "
                                              "Canvas/SafePanel/Confirm/Label\n"));
  EXPECT_THAT(label.text, HasSubstr("\na tap here presses Canvas/SafePanel/Confirm\n"));
  EXPECT_THAT(label.text, HasSubstr("\nGdprUpdated.json:\nCanvas/SafePanel/Confirm/Label\n"
                                    "  rect anchorMax=[1,1] anchorMin=[0,0]\n"
                                    "  text color=\"#FFFFFFFF\" fontSize=44 text=\"Accept and "
                                    "continue\"\n"));
  EXPECT_THAT(label.text, HasSubstr("\nnow: text=\"Accept and continue\" shown=yes visible=yes"));
  ASSERT_TRUE(label.rect);
  EXPECT_NEAR(label.rect->x, 162.0f, 0.5f);
  EXPECT_NEAR(label.rect->width, 756.0f, 0.5f);

  // The body's panel: no button takes a tap there. Beside it, only the camera's background.
  EXPECT_EQ(at(30.0f, 1000.0f).text, "(30, 1000) of 1080 x 2340: nothing drawn here");
  const cli::Inspection panel = at(100.0f, 1000.0f);
  EXPECT_THAT(panel.text, HasSubstr(": Canvas/SafePanel/TextBackground\n"
                                    "a tap here presses nothing\n"));
  EXPECT_THAT(panel.text, HasSubstr("  image color=\"#FFFFFFFF\"\n"));
}

TEST_F(ConsentScreen, FindsAKeptObjectInTheSceneThatMadeItAndSaysWhenAPointIsOffTheScreen) {
  // The ad manager's network error comes from the loading scene, kept across the loads since.
  engine::Object* error = world.runtime()->find("AdsManager/AdCanvas/NetworkError");
  ASSERT_NE(error, nullptr);
  error->setShown(true);
  const cli::Inspection message = at(540.0f, 2340.0f * 0.43f);
  EXPECT_THAT(message.text, HasSubstr(": AdsManager/AdCanvas/NetworkError/Message\n"));
  EXPECT_THAT(message.text,
              HasSubstr("\nLoading.json:\nAdsManager/AdCanvas/NetworkError/Message\n"));

  for (const auto& [x, y] : {std::pair{-1.0f, 5.0f}, {5.0f, 2340.0f}, {1080.0f, 0.0f}}) {
    const cli::Inspection off = at(x, y);
    EXPECT_THAT(off.text, testing::EndsWith(": outside the screen"));
    EXPECT_FALSE(off.rect);
  }
}

}  // namespace
