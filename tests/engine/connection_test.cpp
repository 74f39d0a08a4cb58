#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/connection.h"
#include "engine/expected.h"
#include "support/death_test_style.h"

namespace {

TEST(Connection, DestroyingOrResettingItUnregistersAndOutlivingTheSignalIsHarmless) {
  std::vector<std::string> calls;
  engine::Signal<int> signal;
  auto a = signal.connect([&](int v) { calls.push_back("a" + std::to_string(v)); });
  {
    auto b = signal.connect([&](int v) { calls.push_back("b" + std::to_string(v)); });
    signal.raise(1);
  }
  signal.raise(2);
  engine::Connection moved = std::move(a);
  EXPECT_FALSE(a.connected());
  EXPECT_TRUE(moved.connected());
  signal.raise(3);
  moved.reset();
  signal.raise(4);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2", "a3"}));
  EXPECT_TRUE(signal.empty());

  auto late = std::make_unique<engine::Signal<>>();
  engine::Connection survivor = late->connect([] {});
  late.reset();
  EXPECT_FALSE(survivor.connected());
  survivor.reset();  // the list is gone: nothing to undo, no crash
}

TEST(Connection, ChangesDuringARaiseTakeEffectAsPromised) {
  std::vector<std::string> calls;
  engine::Signal<> signal;
  engine::Connection second, added;
  auto first = signal.connect([&] {
    calls.push_back("first");
    second.reset();  // skipped in this very raise
    if (!added.connected()) added = signal.connect([&] { calls.push_back("added"); });
  });
  second = signal.connect([&] { calls.push_back("second"); });
  engine::Connection self;
  self = signal.connect([&] {
    calls.push_back("self");
    self.reset();  // a handler may end its own registration while it runs
  });
  signal.raise();
  signal.raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "self", "first", "added"}));
  EXPECT_EQ(signal.size(), 2u);  // first and added
}

// A handler whose captures fit in std::function's own buffer lives inside the list's storage:
// were that storage to move while the handler runs, its captures would be read from freed memory.
TEST(Connection, AHandlerWithASmallCaptureMayConnectToItsOwnSignalWhileItRuns) {
  struct Owner {
    engine::Signal<> signal;
    std::vector<engine::Connection> added;
    int calls = 0;
  } owner;
  Owner* o = &owner;
  owner.added.push_back(owner.signal.connect([o] {
    // Enough connections that the list grows several times under this running handler.
    for (int i = 0; i < 8; ++i)
      o->added.push_back(o->signal.connect([o] { o->calls += 10; }));
    ++o->calls;
  }));
  owner.signal.raise();
  EXPECT_EQ(owner.calls, 1);  // the added handlers wait for the next raise
  owner.signal.raise();
  EXPECT_EQ(owner.calls, 1 + 1 + 8 * 10);
  EXPECT_EQ(owner.signal.size(), 17u);
}

TEST(Connection, AHandlerMayDestroyItsSignalMidRaise) {
  std::vector<std::string> calls;
  auto owner = std::make_unique<engine::Signal<>>();
  engine::Connection nested, last;
  auto first = owner->connect([&] {
    calls.push_back("first");
    if (calls.size() == 1) owner->raise();  // a nested raise: the outer one ends the list
    if (owner && calls.size() == 3) owner.reset();
  });
  last = owner->connect([&] {
    calls.push_back("last");
    nested.reset();  // undoing a registration of the dying list is harmless
  });
  nested = owner->connect([&] { calls.push_back("nested"); });
  owner->raise();
  EXPECT_EQ(owner, nullptr);
  EXPECT_FALSE(first.connected());
  EXPECT_FALSE(last.connected());
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "last", "last"}));
}

engine::Expected<int> parsePositive(int v) {
  if (v <= 0) return engine::Unexpected{engine::Error{"not positive: " + std::to_string(v)}};
  return v;
}

engine::Expected<int> doubled(int v) {
  const int checked = TRY(parsePositive(v));
  return checked * 2;
}

engine::Expected<void> allPositive(const std::vector<int>& values) {
  for (int v : values)
    TRY(parsePositive(v));
  return {};
}

TEST(Expected, TryPassesTheValueOnAndReturnsTheFirstError) {
  EXPECT_EQ(doubled(4).value(), 8);
  const auto failed = doubled(-1);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "not positive: -1");
  EXPECT_TRUE(allPositive({1, 2}));
  EXPECT_EQ(allPositive({1, 0, -3}).error().message, "not positive: 0");
}

TEST(ExpectedDeathTest, ReadingTheValueOfAnErrorStopsTheProcess) {
  testsupport::useThreadsafeDeathTests();
  const auto failed = doubled(-1);
  EXPECT_DEATH((void)failed.value(), "value of an error");
}

}  // namespace
