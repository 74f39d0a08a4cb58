/*
 * Exercises the preferences store against real files in a temporary folder: values are set through
 * one store and checked through a second one opened on the same path, or by reading the file
 * directly. The fixture gathers the log lines and journal entries of every store it opens, so a
 * test can count what was reported across reopenings. Faults are injected at single steps of a
 * save to see what stays on disk. Without a save queue a write has reached the file when the
 * setter returns; with one, a test must drain the queue before it looks.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <future>
#include <nlohmann/json.hpp>

#include "host/file_preferences.h"
#include "host/journal.h"
#include "host/save_queue.h"
#include "support/clocks.h"
#include "temp_folder.h"

namespace {

using host::FilePreferences;
using host::Journal;
using hosttest::TempFolder;

// The stores from open() hold the address of the journal and a callback into this object, so they
// must not outlive it and it must not be moved. The clock stands before the journal because the
// journal is built from it.
struct Prefs {
  TempFolder folder;
  testsupport::ManualClock clock;
  Journal journal{clock};
  std::vector<std::string> log;

  // Each call gives an independent store on the same file, and all of them add to the same log and
  // journal.
  std::unique_ptr<FilePreferences> open() {
    auto p = std::make_unique<FilePreferences>(folder.file("prefs.json"), &journal);
    p->setLog([this](std::string_view line) { log.emplace_back(line); });
    return p;
  }
};

TEST(FilePreferences, AbsentFileGivesDefaultsAndWritesSurviveReopening) {
  Prefs f;
  auto prefs = f.open();
  EXPECT_EQ(prefs->getInt("GDPRKEYBEN", 0), 0);
  EXPECT_EQ(prefs->getString("color", ""), "");
  // Reading defaults doesn't create the file; the first write does.
  EXPECT_FALSE(f.folder.exists("prefs.json"));

  prefs->setInt("GDPRKEYBEN", 1);
  prefs->setString("color", "#f94144");
  prefs->setString("quote", "a \"b\"\nc");

  // The first store is still alive here, so these values can only have come from the file, not
  // from a save made at its destruction.
  auto again = f.open();
  EXPECT_EQ(again->getInt("GDPRKEYBEN", 0), 1);
  EXPECT_EQ(again->getString("color", ""), "#f94144");
  EXPECT_EQ(again->getString("quote", ""), "a \"b\"\nc");
  EXPECT_TRUE(f.log.empty());
  EXPECT_EQ(f.folder.names(), std::vector<std::string>{"prefs.json"});
}

// The store's file is private to the user, however it was there before: one that was a link to
// a file anyone may read is read through the link, then replaced by a file of the store's own.
TEST(FilePreferences, AFileThatWasALinkIsReplacedByAPrivateOne) {
  Prefs f;
  f.folder.write("elsewhere.json", "{\"kept\": 7}");
  ::chmod(f.folder.file("elsewhere.json").c_str(), 0644);
  ASSERT_EQ(::symlink(f.folder.file("elsewhere.json").c_str(), f.folder.file("prefs.json").c_str()),
            0);
  auto prefs = f.open();
  EXPECT_EQ(prefs->getInt("kept", 0), 7);
  prefs->setInt("GDPRKEYBEN", 1);
  struct stat st {};
  // lstat looks at the entry itself; stat would follow a link and report on elsewhere.json.
  ASSERT_EQ(::lstat(f.folder.file("prefs.json").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The value first read through the link was carried into the new file along with the new key.
  EXPECT_EQ(f.open()->getInt("kept", 0), 7);
  EXPECT_EQ(f.folder.read("elsewhere.json"), "{\"kept\": 7}");
}

TEST(FilePreferences, BytesThatAreNotUtf8AreStoredAsReplacementCharacters) {
  Prefs f;
  auto prefs = f.open();
  // 0xff can't occur in UTF-8, and the 0xc3 that ends the key below opens a two-byte sequence that
  // never finishes. Each becomes one U+FFFD, the bytes ef bf bd.
  prefs->setString("color", "\xff#abc");
  prefs->setString("k\xc3", "v");
  prefs->setInt("GDPRKEYBEN", 1);  // later saves go on
  auto again = f.open();
  EXPECT_EQ(again->getString("color", ""), "\xef\xbf\xbd#abc");
  // The key is stored in its repaired form too, so after reopening it is found under that name.
  EXPECT_EQ(again->getString("k\xef\xbf\xbd", ""), "v");
  EXPECT_EQ(again->getInt("GDPRKEYBEN", 0), 1);
  EXPECT_TRUE(f.log.empty());
}

TEST(FilePreferences, KeyHoldsOneValueOfOneKind) {
  Prefs f;
  auto prefs = f.open();
  prefs->setInt("k", 7);
  // A getter of the other kind gives its fallback and doesn't convert: 7 is not returned as "7".
  // The setString that follows replaces the number, so the key never holds both.
  EXPECT_EQ(prefs->getString("k", "none"), "none");
  prefs->setString("k", "text");
  EXPECT_EQ(prefs->getInt("k", -1), -1);
  EXPECT_EQ(f.open()->getString("k", ""), "text");
}

TEST(FilePreferences, EveryWriteIsJournalled) {
  Prefs f;
  auto prefs = f.open();
  prefs->setInt("GDPRKEYBEN", 1);
  prefs->setString("color", "#f94144");
  // The same value a second time is still a write, which makes three entries and not two.
  prefs->setInt("GDPRKEYBEN", 1);
  const auto entries = f.journal.ofKind("pref");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].detail, "GDPRKEYBEN=1");
  EXPECT_EQ(entries[1].detail, "color=#f94144");
  EXPECT_EQ(entries[2].detail, "GDPRKEYBEN=1");
}

TEST(FilePreferences, UnusableFileIsMovedAsideReportedOnceAndDefaultsUsed) {
  // Some cases are no JSON at all, others are valid JSON whose top level is not an object; both
  // count as unusable. The binary case states its length because it starts with a zero byte, which
  // would otherwise end the string at once.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty file", ""},
      {"torn JSON", "{\"GDPRKEYBEN\": 1, \"col"},
      {"not an object", "[1, 2]"},
      {"a lone text", "\"#f94144\""},
      {"binary junk", std::string("\0\xff\x01", 3)},
  };
  for (const auto& [name, content] : cases) {
    SCOPED_TRACE(name);
    Prefs f;
    f.folder.write("prefs.json", content);
    auto prefs = f.open();
    EXPECT_EQ(prefs->getInt("GDPRKEYBEN", 0), 0);
    ASSERT_EQ(f.log.size(), 1u);
    EXPECT_NE(f.log[0].find("prefs.json.corrupt-1"), std::string::npos) << f.log[0];
    EXPECT_NE(f.log[0].find("started from defaults"), std::string::npos) << f.log[0];
    EXPECT_EQ(f.folder.read("prefs.json.corrupt-1"), content);
    // The file was moved, not copied, so nothing stands at its path until the next save.
    EXPECT_FALSE(f.folder.exists("prefs.json"));

    // The store works on from defaults; the kept copy is never touched.
    prefs->setInt("GDPRKEYBEN", 1);
    EXPECT_EQ(f.open()->getInt("GDPRKEYBEN", 0), 1);
    EXPECT_EQ(f.folder.read("prefs.json.corrupt-1"), content);
  }
}

// A value the store does not understand costs nothing else: the other keys are read, the value
// is reported once and every save writes it back, until the app writes that key itself.
TEST(FilePreferences, ForeignValuesAreReportedKeptAndLeaveTheOtherKeysUsable) {
  // Each value is valid JSON that is neither a string nor a whole number in int range; 99999999999
  // is above the 2147483647 a 32-bit int can hold.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"a fraction", "1.5"}, {"too big for an int", "99999999999"}, {"a boolean", "true"},
      {"null", "null"},      {"an object", "{\"a\": [1]}"},         {"an array", "[1, \"two\"]"},
  };
  for (const auto& [name, value] : cases) {
    SCOPED_TRACE(name);
    Prefs f;
    f.folder.write("prefs.json",
                   std::string("{\"GDPRKEYBEN\": 1, \"color\": \"#577590\", \"odd\": ") + value +
                       ", \"other\": " + value + "}");
    auto prefs = f.open();
    EXPECT_EQ(prefs->getInt("GDPRKEYBEN", 0), 1);
    EXPECT_EQ(prefs->getString("color", ""), "#577590");
    EXPECT_EQ(prefs->getInt("odd", -7), -7);
    EXPECT_EQ(prefs->getString("odd", "absent"), "absent");
    ASSERT_EQ(f.log.size(), 1u) << "one line for every foreign key";
    // Both keys are named in a single line, so the count of lines doesn't grow with the number of
    // foreign values.
    EXPECT_NE(f.log[0].find("\"odd\", \"other\""), std::string::npos) << f.log[0];
    EXPECT_FALSE(f.folder.exists("prefs.json.corrupt-1"));

    prefs->setString("color", "#f94144");
    const auto saved = nlohmann::json::parse(f.folder.read("prefs.json"));
    // Compared as parsed JSON, so the spacing the save chose doesn't matter.
    EXPECT_EQ(saved["odd"], nlohmann::json::parse(value));
    EXPECT_EQ(saved["other"], nlohmann::json::parse(value));
    EXPECT_EQ(saved["color"], "#f94144");

    // The app's own write replaces the foreign value.
    prefs->setInt("odd", 3);
    // Drops the line from the first opening, so that the count below belongs to the reopened store
    // alone.
    f.log.clear();
    auto reopened = f.open();
    EXPECT_EQ(reopened->getInt("odd", 0), 3);
    EXPECT_EQ(reopened->getInt("GDPRKEYBEN", 0), 1);
    ASSERT_EQ(f.log.size(), 1u);
    EXPECT_EQ(f.log[0].find("\"odd\""), std::string::npos)
        << "only \"other\" is left: " << f.log[0];
  }
}

TEST(FilePreferences, LaterCorruptionIsKeptBesideEarlierOnes) {
  Prefs f;
  f.folder.write("prefs.json", "first junk");
  // Opening is enough to move the file aside; the store is discarded at once. The second round
  // finds corrupt-1 taken and uses corrupt-2, leaving the first copy as it was.
  f.open();
  f.folder.write("prefs.json", "second junk");
  f.open();
  EXPECT_EQ(f.folder.read("prefs.json.corrupt-1"), "first junk");
  EXPECT_EQ(f.folder.read("prefs.json.corrupt-2"), "second junk");
  EXPECT_EQ(f.log.size(), 2u);
}

TEST(FilePreferences, LogLinesWaitForTheSink) {
  TempFolder folder;
  folder.write("prefs.json", "junk");
  FilePreferences prefs(folder.file("prefs.json"));
  std::vector<std::string> log;
  // No value is read or written here: setting the sink is enough to receive the line about the
  // junk file.
  prefs.setLog([&](std::string_view line) { log.emplace_back(line); });
  EXPECT_EQ(log.size(), 1u);
}

TEST(FilePreferences, FailedSaveKeepsTheOldFileAndIsLogged) {
  Prefs f;
  auto prefs = f.open();
  prefs->setInt("GDPRKEYBEN", 0);
  const std::string before = f.folder.read("prefs.json");
  // The hook is asked at each step of a save; 0 lets the step go on and an errno value makes it
  // fail. Failing at SyncFile stops the save before the new content takes the old file's place.
  prefs->setFaultHook(
      [](host::AtomicWriteStep s) { return s == host::AtomicWriteStep::SyncFile ? ENOSPC : 0; });
  prefs->setInt("GDPRKEYBEN", 1);
  EXPECT_EQ(prefs->getInt("GDPRKEYBEN", 0), 1);  // this process goes on with the new value
  EXPECT_EQ(f.folder.read("prefs.json"), before);
  ASSERT_EQ(f.log.size(), 1u);
  EXPECT_NE(f.log[0].find("Preferences not saved"), std::string::npos) << f.log[0];
  EXPECT_NE(f.log[0].find("No space left"), std::string::npos) << f.log[0];
  EXPECT_FALSE(prefs->lastSaveError().empty());
}

TEST(FilePreferences, WithASaveQueueWritesWaitForNobodyAndFailuresComeAtThePoll) {
  Prefs f;
  // Declared before the store so that it is destroyed after it, since the store is given its
  // address.
  host::SaveQueue queue;
  auto prefs = f.open();
  prefs->setSaveQueue(&queue);
  prefs->setInt("GDPRKEYBEN", 0);
  // Waits for the first save, so that the content taken as "before" surely holds the 0.
  queue.drain();
  const std::string before = f.folder.read("prefs.json");

  std::promise<void> release;
  // A shared future can be copied into the hook and waited on by more than one save; once
  // released, later waits return at once.
  std::shared_future<void> released = release.get_future().share();
  prefs->setFaultHook([released](host::AtomicWriteStep s) {
    if (s == host::AtomicWriteStep::Rename) released.wait();
    return 0;
  });
  prefs->setInt("GDPRKEYBEN", 1);  // returns while the save waits at its rename
  prefs->setString("color", "#f94144");
  EXPECT_EQ(prefs->getInt("GDPRKEYBEN", 0), 1);
  EXPECT_EQ(f.folder.read("prefs.json"), before);
  // Must come before the drain, which would otherwise wait forever for the save held at its
  // rename.
  release.set_value();
  queue.drain();
  EXPECT_EQ(f.open()->getString("color", ""), "#f94144");
  EXPECT_EQ(f.open()->getInt("GDPRKEYBEN", 0), 1);

  prefs->setFaultHook(
      [](host::AtomicWriteStep s) { return s == host::AtomicWriteStep::Write ? EIO : 0; });
  prefs->setInt("GDPRKEYBEN", 2);
  queue.drain();
  EXPECT_TRUE(f.log.empty()) << "the failure waits for the frame thread";
  // The queued failure is handed over by poll, so the log callback runs on the thread that calls
  // it.
  prefs->poll();
  ASSERT_EQ(f.log.size(), 1u);
  EXPECT_NE(f.log[0].find("Preferences not saved"), std::string::npos) << f.log[0];
}

TEST(FilePreferences, StaleTemporariesAreRemovedAtLoad) {
  Prefs f;
  f.folder.write("prefs.json", "{\"color\": \"#577590\"}");
  // A temporary's name carries the process id of its writer, which tells a leftover from a save
  // still under way in another process.
  const std::string writer = std::to_string(hosttest::deadProcessId());
  // Cut off in mid-value: it must neither be taken for the store's content nor be kept as a
  // corrupt copy, and its removal isn't logged.
  f.folder.write(".prefs.json.tmp-" + writer + "-Ab12Cd", "{\"color\": \"#90b");
  EXPECT_EQ(f.open()->getString("color", ""), "#577590");
  EXPECT_EQ(f.folder.names(), std::vector<std::string>{"prefs.json"});
  EXPECT_TRUE(f.log.empty());
}

}  // namespace
