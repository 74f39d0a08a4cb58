// The content reader: what is a regular file within its limit is read whole; anything else is
// refused before a byte of it is read, so that no device, pipe or huge file can hang a read or
// fill the memory.
#include "engine/regular_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <new>

#include "support/scene_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::FileFailure;

// Gives each kind of failure a word, so that a failed comparison prints "missing" and not a bare
// enum value. The switch has no default, which lets a compiler that checks enum switches point out
// a kind added later.
const char* failureName(FileFailure f) {
  switch (f) {
    case FileFailure::Missing:
      return "missing";
    case FileFailure::NotAFile:
      return "not-a-file";
    case FileFailure::TooLarge:
      return "too-large";
    case FileFailure::NoMemory:
      return "no-memory";
    case FileFailure::Unreadable:
      return "unreadable";
  }
  return "?";
}

TEST(RegularFile, ReadsWhatIsARegularFileWithinItsLimitAndRefusesAnythingElse) {
  testsupport::SceneFolder folder;
  const fs::path& at = folder.path();
  // The length is given because the text holds a NUL. Built from the literal alone it would end
  // after "a", and the test would no longer show that bytes behind a NUL are read.
  folder.write("text", std::string("a\0b", 3));
  folder.write("empty", "");
  folder.write("limit", std::string(100, 'x'));
  folder.write("over", std::string(101, 'x'));
  fs::create_symlink(at / "text", at / "link-to-text");
  fs::create_symlink("/dev/zero", at / "zero");
  fs::create_symlink("/dev/urandom", at / "urandom");
  fs::create_symlink(at / "nowhere", at / "dangling");
  // A plain blocking open of a pipe that has no writer waits for one, so a reader that opens
  // before it looks would hang here.
  ASSERT_EQ(::mkfifo((at / "pipe").c_str(), 0600), 0);
  fs::create_directory(at / "folder");
  // A sparse file of a tebibyte: only its size is ever looked at.
  folder.write("huge", "");
  // The shift is done in uintmax_t, since shifting a plain int by 40 is undefined.
  fs::resize_file(at / "huge", std::uintmax_t{1} << 40);

  const struct {
    const char* file;
    std::optional<std::string> bytes;  // nothing: refused
    // Looked at only where bytes is empty. The rows that are read whole leave it at its zero
    // value.
    FileFailure failure;
    std::string message;
  } cases[] = {
      {"text", std::string("a\0b", 3), {}, ""},
      {"empty", "", {}, ""},
      {"limit", std::string(100, 'x'), {}, ""},
      {"link-to-text", std::string("a\0b", 3), {}, ""},
      {"over", {}, FileFailure::TooLarge, "over is larger than its limit of 100 bytes"},
      {"huge", {}, FileFailure::TooLarge, "huge is larger than its limit of 100 bytes"},
      {"zero", {}, FileFailure::NotAFile, "zero is not a regular file"},
      {"urandom", {}, FileFailure::NotAFile, "urandom is not a regular file"},
      {"pipe", {}, FileFailure::NotAFile, "pipe is not a regular file"},
      {"folder", {}, FileFailure::NotAFile, "folder is not a regular file"},
      {"dangling", {}, FileFailure::Missing, "dangling is missing"},
      {"absent", {}, FileFailure::Missing, "absent is missing"},
      {"text/below", {}, FileFailure::Missing, "text/below is missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = (at / c.file).string();
    // The limit is inclusive: the file of 100 bytes is read and the one of 101 is refused.
    const auto read = engine::readRegularFile<std::string>(path, 100);
    const auto size = engine::regularFileSize(path);
    if (c.bytes) {
      ASSERT_TRUE(read) << read.error().message;
      EXPECT_EQ(*read, *c.bytes);
      ASSERT_TRUE(size);
      EXPECT_EQ(*size, c.bytes->size());
      continue;
    }
    ASSERT_FALSE(read);
    EXPECT_STREQ(failureName(read.error().failure), failureName(c.failure));
    EXPECT_THAT(read.error().message, testing::EndsWith(c.message));
    EXPECT_THAT(read.error().message, testing::HasSubstr(at.string()));
    // regularFileSize() is given no limit, so "over" and "huge" can have a size although their
    // read is refused.
    if (c.failure != FileFailure::TooLarge) {
      ASSERT_FALSE(size);
      EXPECT_STREQ(failureName(size.error().failure), failureName(c.failure));
    }
  }
  // A link counts by what it leads to: the one to a text is listed, those to devices or to nothing
  // are not. The names come sorted, and "huge" is among them because no limit applies here.
  EXPECT_THAT(engine::regularFilesIn(at.string()),
              testing::ElementsAre("empty", "huge", "limit", "link-to-text", "over", "text"));
  // A folder that does not exist gives an empty list, not a failure.
  EXPECT_THAT(engine::regularFilesIn((at / "absent").string()), testing::IsEmpty());
}

TEST(RegularFile, ABufferThatCannotBeHadIsTheReadsFailure) {
  testsupport::SceneFolder folder;
  folder.write("scene.json", "{}");
  const std::string path = (folder.path() / "scene.json").string();
  // The file has 2 bytes and the limit is 100, so the buffer is the one thing that can fail. The
  // exception must come back as a result and not leave the call.
  const auto read = engine::readRegularFileInto(
      path, 100, [](std::size_t) -> std::uint8_t* { throw std::bad_alloc(); });
  ASSERT_FALSE(read);
  EXPECT_STREQ(failureName(read.error().failure), failureName(FileFailure::NoMemory));
  EXPECT_EQ(read.error().message, "no memory to hold " + path);
}

}  // namespace
