/*
 * Checks how services are provided, looked up and withdrawn, with a small clock interface standing
 * as the service. A provision stands while its connection is held, and of several standing ones
 * the latest answers. The tests read one slot again after each change, so a slot has to follow the
 * current provision and not the one it first saw.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/services.h"
#include "support/death_test_style.h"

namespace {

struct Clock {
  virtual ~Clock() = default;
  virtual int now() const = 0;
};
struct FixedClock : Clock {
  explicit FixedClock(int time = 7) : time(time) {}
  int now() const override { return time; }
  int time;
};

TEST(Services, AProvidedServiceIsFoundByItsInterfaceAndThroughASlot) {
  FixedClock clock;
  engine::Services services;
  EXPECT_EQ(services.find<Clock>(), nullptr);
  const engine::ServiceSlot<Clock> slot(services);
  // Held in a variable because the provision ends with its connection; a dropped result would
  // withdraw the clock before the lookups.
  const engine::Connection provided = services.provide<Clock>(clock);
  EXPECT_EQ(services.get<Clock>().now(), 7);
  EXPECT_EQ(slot->now(), 7) << "a slot made before the service was provided finds it";
}

TEST(Services, AProvisionLastsAsLongAsItsConnectionAndTheLatestStandingOneIsFound) {
  FixedClock seven(7), eight(8);
  engine::Services services;
  const engine::ServiceSlot<Clock> slot(services);
  engine::Connection first = services.provide<Clock>(seven);
  {
    const engine::Connection second = services.provide<Clock>(eight);
    EXPECT_EQ(slot->now(), 8);
  }
  EXPECT_EQ(slot->now(), 7) << "withdrawing the latest brings back the one before";
  // Seven and then eight stand again, but now the older goes first, so withdrawal need not run in
  // reverse order.
  engine::Connection third = services.provide<Clock>(eight);
  first.reset();
  EXPECT_EQ(slot->now(), 8) << "withdrawing an earlier one leaves the latest";
  third.reset();
  EXPECT_EQ(services.find<Clock>(), nullptr);

  auto gone = std::make_unique<engine::Services>();
  engine::Connection outliving = gone->provide<Clock>(seven);
  gone.reset();
  outliving.reset();  // the services are gone: nothing to withdraw, no crash
}

// The check holds in release builds too: a missing service stops the process instead of handing
// out a null reference.
TEST(ServicesDeathTest, AskingForAServiceNobodyProvidedStopsTheProcess) {
  testsupport::useThreadsafeDeathTests();
  engine::Services services;
  // The statement runs in a child process, so the test carries on to the next check after each
  // death.
  EXPECT_DEATH((void)services.get<Clock>(), "service not provided by the host");
  const engine::ServiceSlot<Clock> slot(services);
  EXPECT_DEATH((void)slot.get(), "service not provided by the host");
  const engine::ServiceSlot<Clock> unbound;
  EXPECT_DEATH((void)unbound.get(), "service slot not bound");
}

}  // namespace
