#include "host/atomic_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <map>

#include "temp_folder.h"

namespace {

using host::AtomicWriteStep;
using host::writeFileAtomically;
using hosttest::TempFolder;

// The reason a write failed, or "" when it succeeded.
std::string failure(const engine::Expected<void>& written) {
  return written ? std::string() : written.error().message;
}

TEST(AtomicFile, CreatesAndReplacesWithoutLeavingTemporaries) {
  TempFolder folder;
  EXPECT_EQ(failure(writeFileAtomically(folder.file("a.txt"), std::string_view("first"))), "");
  EXPECT_EQ(folder.read("a.txt"), "first");
  EXPECT_EQ(failure(writeFileAtomically(folder.file("a.txt"), std::string_view(""))), "");
  EXPECT_EQ(folder.read("a.txt"), "");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"a.txt"});
}

TEST(AtomicFile, MissingFolderIsAnErrorAndCreatesNothing) {
  TempFolder folder;
  EXPECT_THAT(failure(writeFileAtomically(folder.file("no/such/a.txt"), std::string_view("x"))),
              testing::HasSubstr("No such file or directory"));
  EXPECT_TRUE(folder.names().empty());
}

TEST(AtomicFile, ReplacedFileKeepsItsPermissions) {
  TempFolder folder;
  folder.write("a.txt", "old");
  ::chmod(folder.file("a.txt").c_str(), 0640);
  ASSERT_EQ(failure(writeFileAtomically(folder.file("a.txt"), std::string_view("new"))), "");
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
    ASSERT_EQ(failure(writeFileAtomically(target, next,
                                          [&](AtomicWriteStep s) {
                                            steps.push_back(s);
                                            return 0;
                                          })),
              "");
  }
  ASSERT_GE(steps.size(), 6u);

  for (std::size_t failing = 0; failing < steps.size(); ++failing) {
    SCOPED_TRACE(std::string("failing ") + host::atomicWriteStepName(steps[failing]) + " #" +
                 std::to_string(failing));
    folder.write("prefs.json", "old");
    std::size_t call = 0;
    const std::string error = failure(writeFileAtomically(
        target, next, [&](AtomicWriteStep) { return call++ == failing ? EIO : 0; }));
    if (steps[failing] == AtomicWriteStep::SyncFolder) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(folder.read("prefs.json"), next);
    } else {
      EXPECT_THAT(error, testing::HasSubstr("Input/output error"));
      EXPECT_EQ(folder.read("prefs.json"), "old");
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{"prefs.json"});
  }
}

TEST(AtomicFile, InterruptedWriteIsRetried) {
  TempFolder folder;
  int interruptions = 3;
  ASSERT_EQ(failure(writeFileAtomically(folder.file("a.txt"), std::string_view("whole"),
                                        [&](AtomicWriteStep s) {
                                          return s == AtomicWriteStep::Write && interruptions-- > 0
                                                     ? EINTR
                                                     : 0;
                                        })),
            "");
  EXPECT_EQ(folder.read("a.txt"), "whole");
}

// A temporary file names its writer's process; only those of writers that are gone are swept.
TEST(AtomicFile, OnlyTemporariesOfWritersThatAreGoneAreRemoved) {
  TempFolder folder;
  const std::string dead = std::to_string(hosttest::deadProcessId());
  const std::string live = std::to_string(::getpid());
  const std::string parent = std::to_string(::getppid());
  ASSERT_NE(dead, "-1");
  const struct {
    std::string name;
    bool ofTarget;  // removed by the sweep of prefs.json
    bool ofFolder;  // removed by the sweep of the whole folder
  } cases[] = {
      {".prefs.json.tmp-" + dead + "-abc123", true, true},
      {".prefs.json.tmp-" + dead + "-XYZ789", true, true},
      {".other.json.tmp-" + dead + "-abc123", false, true},
      {".prefs.json.tmp-" + live + "-abc123", false, false},    // this process writes it
      {".prefs.json.tmp-" + parent + "-abc123", false, false},  // and this one
      {".prefs.json.tmp-abc123", false, false},                 // no writer named
      {".prefs.json.tmp-" + dead + "-abc12", false, false},     // not a temporary's name
      {"prefs.json", false, false},
  };
  for (const bool wholeFolder : {false, true}) {
    SCOPED_TRACE(wholeFolder ? "the folder" : "prefs.json");
    std::vector<std::string> kept;
    std::size_t removable = 0;
    for (const auto& c : cases) {
      folder.write(c.name, "torn");
      if (wholeFolder ? c.ofFolder : c.ofTarget) {
        ++removable;
      } else {
        kept.push_back(c.name);
      }
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(wholeFolder ? host::removeStaleTemporaryFilesIn(folder.path())
                          : host::removeStaleTemporaryFiles(folder.file("prefs.json")),
              removable);
    EXPECT_EQ(folder.names(), kept);
  }
}

TEST(AtomicFile, TheTemporaryFileNamesItsWriter) {
  TempFolder folder;
  std::string seen;
  ASSERT_TRUE(host::writeFileAtomically(folder.file("a.txt"), "new", [&](host::AtomicWriteStep s) {
    if (s == host::AtomicWriteStep::Rename) seen = folder.names().at(0);
    return 0;
  }));
  EXPECT_EQ(seen.rfind(".a.txt.tmp-" + std::to_string(::getpid()) + "-", 0), 0u) << seen;
}

}  // namespace
