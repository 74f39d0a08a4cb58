/*
 * Records toasts and intents in a world's journal, moves the world's time on, and checks what the
 * feed built over that world still shows.
 */
#include "cli/extras_feed.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/journal.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(ExtrasFeed, ToastsAndIntentsShowForAFewSecondsAndOnlyTheLastFew) {
  cli::WorldOptions options;
  options.content = std::string(std::getenv("COMPANION_SOURCE_DIR")) + "/content";
  cli::World world(options);
  cli::ExtrasFeed feed(world);
  host::Journal& journal = world.journal();

  journal.record("toast", "\"first\"");
  // The journal text holds a backslash and an n, which the feed shows as one space.
  journal.record("intent", "action=\"SEND\" text=\"a\\nb\"");
  EXPECT_THAT(feed.current().toasts, ElementsAre("first"));
  EXPECT_THAT(feed.current().intents, ElementsAre("intent action=\"SEND\" text=\"a b\""));

  world.wait(3.6);
  EXPECT_THAT(feed.current().toasts, IsEmpty()) << "a toast goes after its few seconds";
  EXPECT_EQ(feed.current().intents.size(), 1u);
  // Now 4.1 seconds after recording: the intent, still there at 3.6, has gone, so it outlasts the
  // toast.
  world.wait(0.5);
  EXPECT_THAT(feed.current().intents, IsEmpty());

  for (const char* t : {"\"1\"", "\"2\"", "\"3\"", "\"4\""})
    journal.record("toast", t);
  // All four were recorded at the same moment, so "1" is dropped by number and not by age.
  EXPECT_THAT(feed.current().toasts, ElementsAre("2", "3", "4"));
  EXPECT_FALSE(feed.current().ad);
}

}  // namespace
