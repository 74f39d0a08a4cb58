/*
 * Drives the extras feed through a world whose app is not started. Entries recorded in the journal
 * must turn up among the feed's current toasts and intents, drop out as the world's time passes,
 * and be cut to the newest three toasts.
 */
#include "world/extras_feed.h"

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

  journal.record(host::ToastShown{"first \"one\""});
  journal.record(host::IntentStarted{{{"action", "SEND"}, {"text", "a\nb"}}});
  journal.record("toast", "\"only text\"");  // an entry without its typed form is not shown
  EXPECT_THAT(feed.current().toasts, ElementsAre("first \"one\""));
  EXPECT_THAT(feed.current().intents, ElementsAre("intent action=\"SEND\" text=\"a b\""));
  journal.record(host::UriOpened{"market://details?id=x"});
  EXPECT_THAT(feed.current().intents,
              ElementsAre("intent action=\"SEND\" text=\"a b\"", "uri \"market://details?id=x\""));

  // The two lifetimes differ: after 3.6 s the toast is gone while both intents still show, and
  // after 3.6 + 0.5 = 4.1 s the intents are gone too.
  world.wait(3.6);
  EXPECT_THAT(feed.current().toasts, IsEmpty()) << "a toast goes after its few seconds";
  EXPECT_EQ(feed.current().intents.size(), 2u);
  world.wait(0.5);
  EXPECT_THAT(feed.current().intents, IsEmpty());

  for (const char* t : {"1", "2", "3", "4"})
    journal.record(host::ToastShown{t});
  EXPECT_THAT(feed.current().toasts, ElementsAre("2", "3", "4"));
  EXPECT_FALSE(feed.current().ad);
}

}  // namespace
