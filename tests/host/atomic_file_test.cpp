#include "host/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <map>

#include "temp_folder.h"

namespace {

using host::AtomicWriteStep;
using host::writeFileAtomically;
using hosttest::TempFolder;

TEST(AtomicFile, CreatesAndReplacesWithoutLeavingTemporaries) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(writeFileAtomically(folder.file("a.txt"), std::string_view("first"), error)) << error;
  EXPECT_EQ(folder.read("a.txt"), "first");
  ASSERT_TRUE(writeFileAtomically(folder.file("a.txt"), std::string_view(""), error)) << error;
  EXPECT_EQ(folder.read("a.txt"), "");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"a.txt"});
}

TEST(AtomicFile, MissingFolderIsAnErrorAndCreatesNothing) {
  TempFolder folder;
  std::string error;
  EXPECT_FALSE(writeFileAtomically(folder.file("no/such/a.txt"), std::string_view("x"), error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
  EXPECT_TRUE(folder.names().empty());
}

TEST(AtomicFile, ReplacedFileKeepsItsPermissions) {
  TempFolder folder;
  folder.write("a.txt", "old");
  ::chmod(folder.file("a.txt").c_str(), 0640);
  std::string error;
  ASSERT_TRUE(writeFileAtomically(folder.file("a.txt"), std::string_view("new"), error));
  struct stat st {};
  ASSERT_EQ(::stat(folder.file("a.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Fails the N-th system call of a replacement, for every N: before the rename the old content
// must stay; the rename is the moment the new content takes over.
TEST(AtomicFile, FailingAnyStepKeepsOldContentUntilTheRename) {
  TempFolder folder;
  const std::string target = folder.file("prefs.json");
  const std::string next(200000, 'n');

  std::vector<AtomicWriteStep> steps;
  {
    folder.write("prefs.json", "old");
    std::string error;
    ASSERT_TRUE(writeFileAtomically(target, next, error, [&](AtomicWriteStep s) {
      steps.push_back(s);
      return 0;
    }));
  }
  ASSERT_GE(steps.size(), 6u);

  for (std::size_t failing = 0; failing < steps.size(); ++failing) {
    SCOPED_TRACE(std::string("failing ") + host::atomicWriteStepName(steps[failing]) + " #" +
                 std::to_string(failing));
    folder.write("prefs.json", "old");
    std::size_t call = 0;
    std::string error;
    const bool ok = writeFileAtomically(
        target, next, error, [&](AtomicWriteStep) { return call++ == failing ? EIO : 0; });
    if (steps[failing] == AtomicWriteStep::SyncFolder) {
      EXPECT_TRUE(ok);
      EXPECT_EQ(folder.read("prefs.json"), next);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_NE(error.find("Input/output error"), std::string::npos) << error;
      EXPECT_EQ(folder.read("prefs.json"), "old");
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{"prefs.json"});
  }
}

TEST(AtomicFile, InterruptedWriteIsRetried) {
  TempFolder folder;
  int interruptions = 3;
  std::string error;
  ASSERT_TRUE(writeFileAtomically(folder.file("a.txt"), std::string_view("whole"), error,
                                  [&](AtomicWriteStep s) {
                                    return s == AtomicWriteStep::Write && interruptions-- > 0
                                               ? EINTR
                                               : 0;
                                  }))
      << error;
  EXPECT_EQ(folder.read("a.txt"), "whole");
}

TEST(AtomicFile, StaleTemporariesOfTheTargetAreRemoved) {
  TempFolder folder;
  folder.write(".prefs.json.tmp-abc123", "torn");
  folder.write(".prefs.json.tmp-XYZ789", "torn");
  folder.write(".other.json.tmp-abc123", "someone else's");
  folder.write("prefs.json", "kept");
  EXPECT_EQ(host::removeStaleTemporaryFiles(folder.file("prefs.json")), 2u);
  EXPECT_EQ(folder.names(), (std::vector<std::string>{".other.json.tmp-abc123", "prefs.json"}));
}

}  // namespace
