/*
 * Checks the level picked from a log line's text alone: the telling words may stand at its start
 * or deep inside, and a line without them, even an empty one, is Info.
 */
#include <gtest/gtest.h>

#include "phone/system_log.h"

namespace {

TEST(SystemLog, ALineIsLoggedAtTheLevelItsWordsSay) {
  using phone::LogLevel;
  const struct {
    const char* line;
    LogLevel level;
  } cases[] = {
      {"use admob N: 3", LogLevel::Info},
      {"today Error newtork :Current_date  15", LogLevel::Error},
      {"RobloxFinal: launch failed: com.roblox.client is not installed", LogLevel::Error},
      {"Loading: Loading: Update threw an EXCEPTION", LogLevel::Error},
      {"Warning: the scene has no camera", LogLevel::Warning},
      {"", LogLevel::Info},
  };
  for (const auto& c : cases)
    EXPECT_EQ(phone::levelOf(c.line), c.level) << c.line;
}

}  // namespace
