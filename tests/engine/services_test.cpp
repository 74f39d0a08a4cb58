#include <gtest/gtest.h>

#include "engine/services.h"
#include "support/death_test_style.h"

namespace {

struct Clock {
  virtual ~Clock() = default;
  virtual int now() const = 0;
};
struct FixedClock : Clock {
  int now() const override { return 7; }
};

TEST(Services, AProvidedServiceIsFoundByItsInterfaceAndThroughASlot) {
  FixedClock clock;
  engine::Services services;
  EXPECT_EQ(services.find<Clock>(), nullptr);
  const engine::ServiceSlot<Clock> slot(services);
  services.provide<Clock>(clock);
  EXPECT_EQ(services.get<Clock>().now(), 7);
  EXPECT_EQ(slot->now(), 7) << "a slot made before the service was provided finds it";
}

// The check holds in release builds too: a missing service stops the process instead of handing
// out a null reference.
TEST(ServicesDeathTest, AskingForAServiceNobodyProvidedStopsTheProcess) {
  testsupport::useThreadsafeDeathTests();
  engine::Services services;
  EXPECT_DEATH((void)services.get<Clock>(), "service not provided by the host");
  const engine::ServiceSlot<Clock> slot(services);
  EXPECT_DEATH((void)slot.get(), "service not provided by the host");
  const engine::ServiceSlot<Clock> unbound;
  EXPECT_DEATH((void)unbound.get(), "service slot not bound");
}

}  // namespace
