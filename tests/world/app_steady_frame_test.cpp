// The app's steady frames must not allocate: this binary counts the allocations the frame thread
// makes while a flag is on (the preferences' save thread may be writing meanwhile).
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime.h"
#include "support/allocation_counter.h"
#include "world/ui_query.h"
#include "world/world.h"

namespace {

// The default app on its device, on the first tip once the start-up has settled: the ad manager
// watching the network every frame, both ads loaded, the pager and its checks idle.
TEST(AppSteadyFrame, ATipOfTheGuideAllocatesNothing) {
  cli::WorldOptions options;
  options.content = COMPANION_CONTENT_DIR;
  cli::World world(options);
  const auto started = world.start();
  ASSERT_TRUE(started) << started.error().message;
  world.wait(5);
  engine::Runtime& runtime = *world.runtime();
  const auto found = cli::findTapTarget(runtime, "Gdprok", nullptr);
  ASSERT_TRUE(found) << found.error().message;
  engine::Object* consent = *found;
  // Consent asks for an interstitial, which is shown, closed and loaded again.
  ASSERT_TRUE(runtime.tap(*consent));
  world.wait(15);
  ASSERT_EQ(runtime.activeSceneName(), "RobloxGuide0");
  const auto frames = runtime.frameCount();

  testsupport::AllocationCount count;
  world.wait(10);
  EXPECT_EQ(count.stop(), 0);
  EXPECT_GE(runtime.frameCount() - frames, 600u);
}

}  // namespace
