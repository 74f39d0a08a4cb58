// The preferences file, whatever the disk holds: it loads or is moved aside, and the store then
// saves and reads back what it is given.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/check.h"
#include "host/file_preferences.h"

namespace {

// One folder for the whole run, in memory when the system has a RAM disk: every input is a file
// written and saved again.
const std::filesystem::path& folder() {
  static const std::filesystem::path path = [] {
    const std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    auto made = base / ("companion-prefs-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(made);
    return made;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder(), ignored))
    std::filesystem::remove_all(entry.path(), ignored);
  const std::string path = (folder() / "prefs.json").string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), size);

  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string stored;
  bool firstTroubled = false;
  {
    host::FilePreferences prefs(path);
    prefs.setLog([&](std::string_view) { firstTroubled = true; });
    prefs.setString("fuzz", text);
    stored = prefs.getString("fuzz", "");
    ENGINE_CHECK(prefs.lastSaveError().empty(), "a save into a writable folder succeeds");
  }
  host::FilePreferences again(path);
  bool troubled = false;
  again.setLog([&](std::string_view) { troubled = true; });
  // Values the store cannot read may be kept for a later version and reported again; nothing
  // the store wrote itself is ever a complaint.
  ENGINE_CHECK(firstTroubled || !troubled, "a file the store wrote loads without complaint");
  ENGINE_CHECK(again.getString("fuzz", "") == stored, "a saved text reads back the same");
  return 0;
}
