// Scenario scripts: every text reads as commands and errors, each with its line.
#include <cstdint>
#include <string_view>

#include "cli/script.h"
#include "engine/check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const cli::Script script = cli::parseScript(text);
  for (const auto& command : script.commands) {
    ENGINE_CHECK(command.line >= 1, "commands have their line");
    ENGINE_CHECK(command.args.size() == command.quoted.size(), "each argument is quoted or not");
  }
  for (const auto& error : script.errors)
    ENGINE_CHECK(error.line >= 1 && !error.message.empty(), "errors say where and what");
  return 0;
}
