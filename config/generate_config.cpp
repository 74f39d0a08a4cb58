// Build step: checks the deployment's settings file and writes the C++ source of app::atad_gm.
//
//   companion_config_gen SETTINGS.toml OUTPUT.cpp [SDK_KEY_FILE]
//
// SDK_KEY_FILE, when given and not empty, holds the real SDK key that replaces the file's one (the
// build writes it from the environment so that a deployment never commits its key). Problems are
// printed one per line, naming the file and the key, and fail the build. The key is never printed.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "settings.h"

namespace {

std::optional<std::string> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Replaces the output only when its text changes, so that an unchanged configuration rebuilds
// nothing. The new text goes to a temporary file renamed over the old one.
bool writeIfChanged(const std::filesystem::path& path, const std::string& text) {
  if (auto old = readFile(path); old && *old == text) return true;
  std::filesystem::create_directories(path.parent_path());
  const auto temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::cerr << "usage: companion_config_gen SETTINGS.toml OUTPUT.cpp [SDK_KEY_FILE]\n";
    return 2;
  }
  const std::string settingsPath = argv[1];
  const std::filesystem::path outputPath = argv[2];

  const auto text = readFile(settingsPath);
  if (!text) {
    std::cerr << settingsPath << ": cannot be read\n";
    return 1;
  }
  std::optional<std::string> sdkKey;
  if (argc == 4) {
    if (auto key = readFile(argv[3])) sdkKey = trimmed(*key);
  }

  const auto settings = config::readSettings(*text, settingsPath, sdkKey);
  if (!settings) {
    for (const auto& error : settings.error())
      std::cerr << error << "\n";
    return 1;
  }
  if (!writeIfChanged(outputPath, config::generateSource(*settings))) {
    std::cerr << outputPath.string() << ": cannot be written\n";
    return 1;
  }
  return 0;
}
