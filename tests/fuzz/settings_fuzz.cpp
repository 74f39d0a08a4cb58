// The deployment's settings file: a text gives checked settings, whose source is generated, or
// the errors that fail the build.
#include <cstdint>
#include <string_view>

#include "engine/check.h"
#include "settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto settings = config::readSettings(text, "app.toml");
  if (!settings) {
    ENGINE_CHECK(!settings.error().empty(), "bad settings say why");
    return 0;
  }
  ENGINE_CHECK(!config::generateSource(*settings).empty(), "checked settings give their source");
  return 0;
}
