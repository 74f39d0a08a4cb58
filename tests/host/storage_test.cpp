/*
 * Checks how the desktop storage writes files into a real temporary folder: a write either
 * replaces the whole file and is journalled, or fails, leaves the old content and is not. Failures
 * are brought about by a missing folder and by a hook that makes a chosen step fail. The last test
 * checks that a new storage clears away what a dead process left half written.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>

#include "host/desktop_storage.h"
#include "host/journal.h"
#include "support/clocks.h"
#include "temp_folder.h"

namespace {

using hosttest::TempFolder;

platform::Bytes bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

// The reason a write failed, or "" when it succeeded.
std::string failure(const engine::Expected<void>& written) {
  return written ? std::string() : written.error().message;
}

struct StorageFixture : ::testing::Test {
  TempFolder data;
  testsupport::ManualClock clock;
  host::Journal journal{clock};
  // The slash is added on purpose, so that the folder test sees it removed.
  host::DesktopStorage storage{data.path() + "/", "/apk/assets", &journal};
};

TEST_F(StorageFixture, FoldersHaveNoTrailingSlash) {
  EXPECT_EQ(storage.dataFolder(), data.path());
  EXPECT_EQ(storage.packedAssetsFolder(), "/apk/assets");
}

TEST_F(StorageFixture, WritesCreateAndReplaceFilesAndAreJournalled) {
  ASSERT_EQ(failure(storage.writeAllBytes(data.file("world.mod"), bytes("first"))), "");
  ASSERT_EQ(failure(storage.writeAllBytes(data.file("world.mod"), bytes(std::string("\0\1", 2)))),
            "");
  EXPECT_EQ(data.read("world.mod"), std::string("\0\1", 2));
  std::filesystem::create_directory(data.file("mods"));
  ASSERT_EQ(failure(storage.writeAllBytes(data.file("mods/empty.mod"), {})), "");
  EXPECT_EQ(data.read("mods/empty.mod"), "");

  const auto files = journal.ofKind("file");
  // An entry holds the path relative to the data folder and the number of bytes, so "first" gives
  // 5.
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].detail, "world.mod 5");
  EXPECT_EQ(files[1].detail, "world.mod 2");
  EXPECT_EQ(files[2].detail, "mods/empty.mod 0");
}

TEST_F(StorageFixture, ALargeBufferKeepsEveryByteAsItGrowsShrinksAndIsWritten) {
  // Grown a byte at a time well past the size from which a buffer has pages of its own, then cut
  // back below it: each move between the two kinds of memory keeps the content.
  platform::Bytes large;
  // i * 7 alone repeats every 256 bytes, which would make all 4096-byte blocks alike; adding i /
  // 4096 makes neighbouring blocks differ, so a misplaced one shows.
  for (std::size_t i = 0; i < 3 * platform::Bytes::allocator_type::kOwnPagesFrom; ++i)
    large.push_back(static_cast<std::uint8_t>(i * 7 + i / 4096));
  ASSERT_EQ(failure(storage.writeAllBytes(data.file("big.mod"), large)), "");
  EXPECT_EQ(data.read("big.mod"), std::string(large.begin(), large.end()));
  large.resize(100);
  // resize only lowers the size; this asks for the memory itself to shrink to the 100 bytes left.
  large.shrink_to_fit();
  ASSERT_EQ(failure(storage.writeAllBytes(data.file("big.mod"), large)), "");
  EXPECT_EQ(data.read("big.mod"), std::string(large.begin(), large.end()));
}

TEST_F(StorageFixture, MissingFolderFailsAndIsNotJournalled) {
  EXPECT_THAT(failure(storage.writeAllBytes(data.file("mods/world.mod"), bytes("x"))),
              testing::HasSubstr("No such file or directory"));
  EXPECT_FALSE(data.exists("mods"));
  EXPECT_TRUE(journal.ofKind("file").empty());
}

TEST_F(StorageFixture, FailedWriteKeepsTheOldContent) {
  ASSERT_EQ(failure(storage.writeAllBytes(data.file("world.mod"), bytes("old"))), "");
  // The hook is asked at each step: an errno value makes that step fail, and 0 lets it go on.
  storage.setFaultHook(
      [](host::AtomicWriteStep s) { return s == host::AtomicWriteStep::Write ? ENOSPC : 0; });
  EXPECT_THAT(failure(storage.writeAllBytes(data.file("world.mod"), bytes("new content"))),
              testing::HasSubstr("No space left"));
  EXPECT_EQ(data.read("world.mod"), "old");
  // The listing includes hidden names, so a temporary file left by the failed write would show up
  // here.
  EXPECT_EQ(data.names(), std::vector<std::string>{"world.mod"});
}

TEST(DesktopStorage, InterruptedWritesLeftByAnEarlierProcessAreSwept) {
  TempFolder data;
  data.write("world.mod", "kept");
  // The name carries the id of the process that wrote it. That process has ended, so nobody can
  // still be writing the file.
  data.write(".world.mod.tmp-" + std::to_string(hosttest::deadProcessId()) + "-q1w2e3", "torn");
  data.write(".hidden", "the app's own");
  host::DesktopStorage storage(data.path(), "/apk/assets");
  EXPECT_EQ(data.names(), (std::vector<std::string>{".hidden", "world.mod"}));
}

}  // namespace
