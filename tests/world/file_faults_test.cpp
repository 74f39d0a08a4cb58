// Every system call of a preference save and of a mod install failed in turn, with the errors a
// phone's disk gives: each time the file holds its old content or its new one, never a mix, the
// failure is an error line in the trace, and once the app has started again no temporary file is
// left.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "guide/mod_installer.h"
#include "host/atomic_file.h"
#include "host/desktop_device.h"
#include "host/journal.h"
#include "world/world.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kErrors[] = {ENOSPC, EIO, EACCES, EFBIG};

std::string contentFolder() {
  return std::string(std::getenv("COMPANION_SOURCE_DIR")) + "/content";
}

cli::WorldOptions contentOptions() {
  cli::WorldOptions options;
  options.content = contentFolder();
  return options;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The temporary files of replacements found anywhere in the device's folder.
std::vector<std::string> temporaryFiles(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".tmp-") != std::string::npos) found.push_back(name);
  }
  return found;
}

// The debug-log lines of the trace from entry `from` on.
std::vector<std::string> logLinesFrom(const host::Journal& journal, std::size_t from) {
  std::vector<std::string> lines;
  for (std::size_t i = from; i < journal.entries().size(); ++i) {
    if (journal.entries()[i].kind == "log") lines.push_back(journal.entries()[i].detail);
  }
  return lines;
}

// One errno at every call, n = 1, 2, ...: `attempt` makes the write with the fault's hook and
// checks what it left; the app is then started again, and no temporary file may be left.
template <class Attempt>
void failEveryCall(cli::World& world, int error, Attempt attempt) {
  const auto deviceFolder = std::filesystem::path(world.device().preferencesPath()).parent_path();
  std::vector<host::AtomicWriteStep> failed;
  for (int n = 1;; ++n) {
    SCOPED_TRACE(std::string(std::strerror(error)) + " at call " + std::to_string(n));
    ASSERT_TRUE(world.start());
    world.wait(0.5);
    host::NthCallFault fault(n, error);
    const std::size_t mark = world.journal().entries().size();
    attempt(fault);
    const std::vector<std::string> lines = logLinesFrom(world.journal(), mark);
    if (fault.failedStep()) {
      failed.push_back(*fault.failedStep());
      SCOPED_TRACE(host::atomicWriteStepName(*fault.failedStep()));
      EXPECT_THAT(lines, testing::Contains(testing::HasSubstr(std::strerror(error))));
    } else {
      EXPECT_THAT(lines, testing::Not(testing::Contains(testing::HasSubstr(std::strerror(error)))));
    }
    world.stop();
    ASSERT_TRUE(world.start());  // the next start sweeps what an interrupted write left
    EXPECT_THAT(temporaryFiles(deviceFolder), testing::IsEmpty());
    world.stop();
    if (!fault.failedStep()) break;
    ASSERT_LT(n, 100) << "the write never ends";
  }
  using Step = host::AtomicWriteStep;
  EXPECT_THAT(failed, testing::IsSupersetOf({Step::Create, Step::Write, Step::SyncFile, Step::Close,
                                             Step::Rename, Step::SyncFolder}));
}

TEST(FileFaults, APreferenceSaveKeepsTheOldOrTheNewFileAndSaysItFailed) {
  for (const int error : kErrors) {
    cli::World world(contentOptions());
    int value = 0;
    failEveryCall(world, error, [&](const host::NthCallFault& fault) {
      host::FilePreferences& prefs = world.device().preferences();
      prefs.setInt("faults", ++value);
      world.wait(kFrame);
      const std::string old = readFile(prefs.path());

      prefs.setFaultHook(fault.hook());
      prefs.setInt("faults", ++value);
      world.wait(2 * kFrame);
      const std::string now = readFile(prefs.path());
      if (now == old) {
        EXPECT_TRUE(fault.failedStep()) << "a save that did not fail left the old file";
        return;
      }
      auto expected = nlohmann::json::parse(old);
      expected["faults"] = value;
      EXPECT_EQ(nlohmann::json::parse(now), expected) << now;
    });
  }
}

TEST(FileFaults, AModInstallKeepsTheOldOrTheNewCopyAndSaysItFailed) {
  const std::string packed = readFile(contentFolder() + "/assets/SkyIsland.zip");
  ASSERT_FALSE(packed.empty());
  for (const int error : kErrors) {
    cli::World world(contentOptions());
    failEveryCall(world, error, [&](const host::NthCallFault& fault) {
      const std::string copy = world.device().dataFolder() + "/SkyIsland.zip";
      writeFile(copy, "the copy installed before");
      world.runtime()->loadScene("Mods");
      world.wait(0.5);
      auto* installer = world.runtime()->find("Installer")->component<guide::ModInstaller>();
      ASSERT_NE(installer, nullptr);

      world.device().storage().setFaultHook(fault.hook());
      installer->InstallWorld("SkyIsland.zip");
      world.wait(0.5);
      const std::string now = readFile(copy);
      if (fault.failedStep() && now != packed) {
        EXPECT_EQ(now, "the copy installed before");
      } else {
        EXPECT_EQ(now, packed);
      }
    });
  }
}

}  // namespace
