#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/event.h"

namespace {

struct Listener {
  std::vector<std::string>* calls;
  std::string name;
  engine::Event* event = nullptr;
  Listener* victim = nullptr;
  void Hit() { calls->push_back(name); }
  void Other() { calls->push_back(name + "-other"); }
  void Unsubscribe() {
    calls->push_back(name);
    event->unsubscribe(engine::Callback::bind<&Listener::Hit>(*victim));
  }
};

TEST(Event, SubscribeAppendsAndUnsubscribeRemovesTheLastEqualEntry) {
  std::vector<std::string> calls;
  Listener a{&calls, "a"}, b{&calls, "b"};
  engine::Event e;
  e.raise();  // an empty raise does nothing
  e.subscribe(engine::Callback::bind<&Listener::Hit>(a));
  e.subscribe(engine::Callback::bind<&Listener::Hit>(b));
  e.subscribe(engine::Callback::bind<&Listener::Hit>(a));
  e.subscribe(engine::Callback::bind<&Listener::Other>(a));
  EXPECT_EQ(e.count(engine::Callback::bind<&Listener::Hit>(a)), 2u);
  e.unsubscribe(engine::Callback::bind<&Listener::Hit>(a));
  e.raise();
  EXPECT_THAT(calls, testing::ElementsAre("a", "b", "a-other"));
  e.unsubscribe(engine::Callback::bind<&Listener::Hit>(b));
  e.unsubscribe(engine::Callback::bind<&Listener::Hit>(b));  // absent: nothing happens
  EXPECT_EQ(e.size(), 2u);
}

TEST(Event, ARaiseCallsTheEntriesPresentWhenItBegan) {
  std::vector<std::string> calls;
  engine::Event e;
  Listener b{&calls, "b"};
  Listener a{&calls, "a", &e, &b};
  e.subscribe(engine::Callback::bind<&Listener::Unsubscribe>(a));
  e.subscribe(engine::Callback::bind<&Listener::Hit>(b));
  e.raise();
  EXPECT_THAT(calls, testing::ElementsAre("a", "b"));
  calls.clear();
  e.raise();
  EXPECT_THAT(calls, testing::ElementsAre("a"));
}

// A connected entry stands in the list like a subscribed one, and its connection removes exactly
// it: at once, even during a raise (unlike an unsubscribe), and harmlessly once the event is gone.
TEST(Event, AConnectedEntryGoesWithItsConnection) {
  std::vector<std::string> calls;
  Listener a{&calls, "a"}, b{&calls, "b"};
  auto e = std::make_unique<engine::Event>();
  const auto hitA = engine::Callback::bind<&Listener::Hit>(a);
  e->subscribe(hitA);
  engine::Connection connected = e->connect(hitA);
  e->subscribe(engine::Callback::bind<&Listener::Hit>(b));
  EXPECT_EQ(e->count(hitA), 2u);
  e->raise();
  EXPECT_THAT(calls, testing::ElementsAre("a", "a", "b"));

  // The connection removes its own entry, not the last equal one.
  calls.clear();
  connected.reset();
  e->raise();
  EXPECT_THAT(calls, testing::ElementsAre("a", "b"));

  // Disconnected while a raise is under way: not called by that raise.
  struct Dropper {
    engine::Connection* victim;
    void Drop() { victim->reset(); }
  };
  engine::Connection later;
  Dropper dropper{&later};
  calls.clear();
  const engine::Connection first = e->connect(engine::Callback::bind<&Dropper::Drop>(dropper));
  later = e->connect(hitA);
  e->raise();
  EXPECT_THAT(calls, testing::ElementsAre("a", "b"));
  EXPECT_EQ(e->size(), 3u);

  engine::Connection survivor = e->connect(hitA);
  e.reset();
  EXPECT_FALSE(survivor.connected());
  survivor.reset();
}

}  // namespace
