// Scenario scripts: every text reads as commands, each with its line, or as the bad lines.
#include <cstdint>
#include <string_view>

#include "engine/check.h"
#include "world/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto script = cli::parseScript(text, "fuzz.txt");
  if (!script) {
    ENGINE_CHECK(!script.error().empty(), "a bad script says why");
    for (const auto& error : script.error())
      ENGINE_CHECK(error.rfind("fuzz.txt:", 0) == 0, "each error names its file and line");
    return 0;
  }
  for (const auto& command : script->commands) {
    ENGINE_CHECK(command.line >= 1, "commands have their line");
    ENGINE_CHECK(command.args.size() == command.quoted.size(), "each argument is quoted or not");
  }
  return 0;
}
