#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

}  // namespace
