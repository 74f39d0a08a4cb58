#include "cli/commands.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/runner.h"
#include "cli/script.h"
#include "cli/world.h"

namespace cli {

namespace {

bool readText(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

WorldOptions worldOptions(const std::string& content, const std::string& data, bool editor) {
  WorldOptions o;
  o.content = content.empty() ? defaultContentFolder() : content;
  o.data = data;
  o.editor = editor;
  return o;
}

}  // namespace

std::string defaultContentFolder() {
  return COMPANION_CONTENT_DIR;
}

bool usableDataFolder(const std::string& data) {
  std::error_code ec;
  if (data.empty() || !std::filesystem::exists(data, ec) ||
      std::filesystem::is_directory(data, ec)) {
    return true;
  }
  std::cerr << "companion: the data folder " << data << " is a file, not a folder\n";
  return false;
}

int runCommand(const RunOptions& options) {
  std::string text = typicalRoadScript();
  if (!options.script.empty() && !readText(options.script, text)) {
    std::cerr << "companion: cannot read " << options.script << "\n";
    return 2;
  }
  const auto script = parseScript(text);
  if (!usableDataFolder(options.data)) return 2;
  if (!script) {
    for (const auto& error : script.error())
      std::cerr << error << "\n";
    return 2;
  }
  try {
    World world(worldOptions(options.content, options.data, options.editor));
    Runner runner(world, std::cout, std::cerr);
    std::unique_ptr<Shots> shots;
    if (!options.shots.empty()) {
      auto installed = installShots(runner, options.shots);
      if (!installed) {
        std::cerr << "companion: " << installed.error().message << "\n";
        return 2;
      }
      shots = std::move(installed).value();
    }
    const int code = runner.run(*script);
    if (shots) shots->finish();
    return code;
  } catch (const std::exception& e) {
    std::cerr << "companion: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace cli
