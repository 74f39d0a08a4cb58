// The files of the build that hold the SDK key are readable by their owner only.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

unsigned modeOf(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 0777;
}

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SecretFiles, TheBuildsKeyFileAndGeneratedSourceAreOwnerOnly) {
  for (const fs::path path : {COMPANION_SDK_KEY_FILE, COMPANION_GENERATED_SETTINGS}) {
    SCOPED_TRACE(path.string());
    EXPECT_EQ(modeOf(path), 0600u);
  }
}

// The objects, libraries and binaries that hold the key have the toolchain's modes; the build
// folder around them lets no one else reach them.
TEST(SecretFiles, TheBuildFolderIsOwnerOnly) {
  EXPECT_EQ(modeOf(COMPANION_BUILD_FOLDER), 0700u);
}

// The generated source is made private when it is created, whatever the umask, and an older
// build's output that others could read is tightened without being rewritten.
TEST(SecretFiles, TheGeneratorWritesItsOutputOwnerOnly) {
  const fs::path folder =
      fs::temp_directory_path() / ("companion-secret-" + std::to_string(std::random_device()()));
  fs::create_directories(folder);
  const fs::path output = folder / "atad_gm_values.cpp";
  const std::string command = std::string(COMPANION_CONFIG_GEN) + " " +
                              std::getenv("COMPANION_SOURCE_DIR") + "/config/app.toml " +
                              output.string();
  const mode_t previous = ::umask(022);
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(modeOf(output), 0600u);
  const std::string text = read(output);
  EXPECT_NE(text.find("Fictional-Deployment-Key"), std::string::npos);

  fs::permissions(output, fs::perms(0644));
  const auto written = fs::last_write_time(output);
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(modeOf(output), 0600u);
  EXPECT_EQ(fs::last_write_time(output), written);
  EXPECT_EQ(read(output), text);
  ::umask(previous);
  fs::remove_all(folder);
}

}  // namespace
