// Build step: checks the deployment's settings file and writes the C++ source of app::atad_gm.
//
//   companion_config_gen SETTINGS.toml OUTPUT.cpp [SDK_KEY_FILE]
//
// SDK_KEY_FILE, when given and not empty, holds the real SDK key that replaces the file's one (the
// build writes it from the environment so that a deployment never commits its key). Problems are
// printed one per line, naming the file and the key, and fail the build. The key is never printed.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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
// nothing. The text holds the SDK key, so the file is readable by its owner only from the moment
// it is created: a temporary file made with those permissions, renamed over the old one.
bool writeIfChanged(const std::filesystem::path& path, const std::string& text) {
  namespace fs = std::filesystem;
  constexpr fs::perms kPrivate = fs::perms::owner_read | fs::perms::owner_write;
  std::error_code error;
  if (auto old = readFile(path); old && *old == text) {
    // An output of an older build may still be readable by others.
    fs::permissions(path, kPrivate, error);
    return !error;
  }
  fs::create_directories(path.parent_path(), error);
  const std::string temporary = path.string() + ".tmp";
  ::unlink(temporary.c_str());  // a stale one would keep its permissions
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  const bool closed = ::close(fd) == 0;
  if (written != text.size() || !closed) {
    ::unlink(temporary.c_str());
    return false;
  }
  fs::rename(temporary, path, error);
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
