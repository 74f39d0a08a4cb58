// A screen that does not change draws no frame: on a phone, an idle page costs no battery for
// drawing. The preview's drawing runs after every frame of the app, as in the window, on virtual
// time, into an offscreen target of the phone's size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "host/desktop_device.h"
#include "host/sim_ad_sdk.h"
#include "preview/frame_drawing.h"
#include "render/headless_context.h"
#include "world/extras_feed.h"
#include "world/ui_query.h"
#include "world/world.h"

namespace {

class IdleFrames : public testing::Test {
 protected:
  IdleFrames() {
    options.content = std::filesystem::path(std::getenv("COMPANION_SOURCE_DIR")) / "content";
    world = std::make_unique<cli::World>(options);
    auto made = render::HeadlessContext::create();
    if (!made) throw std::runtime_error(made.error().message);
    context = std::move(made).value();
    const auto& screen = world->device().screen();
    framebuffer = std::make_unique<render::OffscreenFramebuffer>(screen.width(), screen.height());
    framebuffer->bind();
    drawing = std::make_unique<preview::FrameDrawing>(options.content);
    drawing->renderer().contextReady();
    feed = std::make_unique<cli::ExtrasFeed>(*world);
    drawEachFrame = world->addAfterFrameHook([this, &screen] {
      drawing->drawIfChanged(*world->runtime(), feed->current(),
                             screen::Viewport{screen.width(), screen.height(), 1.0f, 0, 0,
                                              screen.width(), screen.height()},
                             render::Rgba{0, 0, 0, 255},
                             render::Target{screen.width(), screen.height(), true});
    });
  }
  ~IdleFrames() override {
    drawEachFrame.reset();
    drawing->renderer().contextClosing();
    framebuffer.reset();
  }

  void tap(const std::string& target) {
    const auto control = cli::findTapTarget(*world->runtime(), target, nullptr);
    ASSERT_TRUE(control) << control.error().message;
    ASSERT_TRUE(world->runtime()->tap(**control));
  }

  cli::WorldOptions options;
  std::unique_ptr<cli::World> world;
  std::unique_ptr<render::HeadlessContext> context;
  std::unique_ptr<render::OffscreenFramebuffer> framebuffer;
  std::unique_ptr<preview::FrameDrawing> drawing;
  std::unique_ptr<cli::ExtrasFeed> feed;
  engine::Connection drawEachFrame;
};

TEST_F(IdleFrames, AnIdleGuidePageDrawsNothingAfterItsFirstFrame) {
  ASSERT_TRUE(world->start());
  world->wait(5);
  tap("Gdprok");  // consent; an interstitial shows over the first tip and closes
  world->wait(12);
  ASSERT_EQ(world->runtime()->activeSceneName(), "RobloxGuide0");
  const std::uint64_t before = drawing->framesDrawn();
  const std::uint64_t frames = world->runtime()->frameCount();

  world->wait(60);
  EXPECT_GE(world->runtime()->frameCount() - frames, 3600u);
  EXPECT_EQ(drawing->framesDrawn(), before) << "an idle minute drew frames";

  // A page turn is something new to show: drawn, and then idle again.
  tap("NextButton");
  world->wait(1);
  const std::uint64_t turned = drawing->framesDrawn();
  EXPECT_GT(turned, before);
  world->wait(30);
  EXPECT_EQ(drawing->framesDrawn(), turned);
}

TEST_F(IdleFrames, TheFirstFrameIsDrawnAndAStillAdDrawsNoMore) {
  ASSERT_TRUE(world->start());
  world->wait(0.1);
  EXPECT_GE(drawing->framesDrawn(), 1u);
  world->wait(5);
  tap("Gdprok");
  world->wait(1);  // the interstitial is on screen: a still ad draws no frames
  ASSERT_TRUE(world->ads().displayed().has_value());
  const std::uint64_t shown = drawing->framesDrawn();
  world->wait(2);
  EXPECT_EQ(drawing->framesDrawn(), shown);
}

}  // namespace
