// The deployment's settings file: a text gives checked settings, whose source is generated, or
// the errors that fail the build.
#include <cstdint>
#include <string_view>

#include "engine/check.h"
#include "settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const config::SettingsResult result = config::readSettings(text, "app.toml");
  ENGINE_CHECK(result.settings.has_value() != !result.errors.empty(), "settings or errors");
  if (result.settings) ENGINE_CHECK(!config::generateSource(*result.settings).empty(), "source");
  return 0;
}
