#include "host/atomic_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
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

// A replaced file keeps its permissions; anything else in its place (nothing, a link) gives way
// to a file private to the user, as app data is. A link's target is no file of the writer's: its
// permissions are not taken over.
TEST(AtomicFile, ReplacedFileKeepsItsPermissionsAndANewOneIsPrivate) {
  const struct {
    const char* before;
    mode_t mode;
  } cases[] = {{"nothing", 0600}, {"a file of mode 0640", 0640}, {"a link to a file", 0600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    TempFolder folder;
    const std::string before = c.before;
    folder.write("target.txt", "the link's target");
    ::chmod(folder.file("target.txt").c_str(), 0644);
    if (before == "a file of mode 0640") {
      folder.write("a.txt", "old");
      ::chmod(folder.file("a.txt").c_str(), 0640);
    } else if (before == "a link to a file") {
      ASSERT_EQ(::symlink(folder.file("target.txt").c_str(), folder.file("a.txt").c_str()), 0);
    }
    ASSERT_EQ(failure(writeFileAtomically(folder.file("a.txt"), std::string_view("new"))), "");
    struct stat st {};
    ASSERT_EQ(::lstat(folder.file("a.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, c.mode);
    EXPECT_EQ(folder.read("target.txt"), "the link's target");
  }
}

// Fails the N-th system call of a replacement, for every N and several errors: before the
// rename the old content must stay; the rename is the moment the new content takes over, and a
// folder flush failing after it is still an error, for the rename may not outlast a crash.
TEST(AtomicFile, FailingAnyCallKeepsOldContentUntilTheRenameAndIsAnError) {
  TempFolder folder;
  const std::string target = folder.file("prefs.json");
  const std::string next(200000, 'n');
  for (const int error : {ENOSPC, EIO, EACCES, EFBIG}) {
    std::vector<AtomicWriteStep> failed;
    for (int n = 1;; ++n) {
      folder.write("prefs.json", "old");
      host::NthCallFault fault(n, error);
      const std::string reason = failure(writeFileAtomically(target, next, fault.hook()));
      if (!fault.failedStep()) {
        EXPECT_EQ(reason, "");
        EXPECT_EQ(folder.read("prefs.json"), next);
        break;
      }
      const AtomicWriteStep step = *fault.failedStep();
      failed.push_back(step);
      SCOPED_TRACE(std::string(std::strerror(error)) + " at call " + std::to_string(n) + ", " +
                   host::atomicWriteStepName(step));
      EXPECT_THAT(reason, testing::HasSubstr(std::strerror(error)));
      EXPECT_EQ(folder.read("prefs.json"), step == AtomicWriteStep::SyncFolder ? next : "old");
      EXPECT_EQ(folder.names(), std::vector<std::string>{"prefs.json"});
    }
    EXPECT_THAT(failed,
                testing::IsSupersetOf({AtomicWriteStep::Create, AtomicWriteStep::Write,
                                       AtomicWriteStep::SyncFile, AtomicWriteStep::Close,
                                       AtomicWriteStep::Rename, AtomicWriteStep::SyncFolder}));
  }
}

TEST(AtomicFile, AFileSystemThatCannotFlushFoldersIsNoFailure) {
  TempFolder folder;
  EXPECT_EQ(failure(writeFileAtomically(
                folder.file("a.txt"), std::string_view("new"),
                [](AtomicWriteStep s) { return s == AtomicWriteStep::SyncFolder ? EINVAL : 0; })),
            "");
  EXPECT_EQ(folder.read("a.txt"), "new");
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
