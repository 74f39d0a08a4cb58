// The trace's lines as named fields, and its folders written by name.
#include "world/trace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "world/trace_kinds.h"

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Quoted values come out without their quotes and with their escapes resolved. A part that is
// absent gives no field at all: "endInit" has no arguments field, while beginInit with an empty
// pair of quotes has an empty one. A kind the trace does not know keeps its whole text in a single
// field named detail.
TEST(TraceFields, EachKindsDetailsReadAsNamedFields) {
  const struct {
    const char* kind;
    const char* detail;
    // The fields are a list of pairs and not a map, so their order is compared as well as their
    // names and values.
    Fields fields;
  } cases[] = {
      {"scene", "RobloxGuide0", {{"name", "RobloxGuide0"}}},
      {"log", "use admob N: 3", {{"text", "use admob N: 3"}}},
      {"pref", "GDPRKEYBEN=1", {{"key", "GDPRKEYBEN"}, {"value", "1"}}},
      {"http",
       "GET https://www.example.com/ -> success 200",
       {{"method", "GET"},
        {"url", "https://www.example.com/"},
        {"outcome", "success"},
        {"status", "200"}}},
      {"http",
       "GET http://a/ -> connection-error",
       {{"method", "GET"}, {"url", "http://a/"}, {"outcome", "connection-error"}}},
      {"http",
       "GET http://a/ -> connection-error \"cannot resolve host\"",
       {{"method", "GET"},
        {"url", "http://a/"},
        {"outcome", "connection-error"},
        {"reason", "cannot resolve host"}}},
      {"push", "beginInit \"\"", {{"call", "beginInit"}, {"arguments", ""}}},
      {"push", "endInit", {{"call", "endInit"}}},
      {"intent",
       "action=\"android.intent.action.VIEW\" data=\"a b\\\"c\"",
       {{"action", "android.intent.action.VIEW"}, {"data", "a b\"c"}}},
      {"toast", "\"Open the game\\nnow\"", {{"text", "Open the game\nnow"}}},
      {"plugin",
       "InstallMod \"<data>/a.zip\"",
       {{"method", "InstallMod"}, {"argument", "<data>/a.zip"}}},
      {"ad-display-failed",
       "interstitial 4f2d -23 \"ad not ready\"",
       {{"ad", "interstitial"}, {"unit", "4f2d"}, {"code", "-23"}, {"reason", "ad not ready"}}},
      {"tap-ignored",
       "NextButton covered-by AdsManager/AdCanvas/Overlay",
       {{"target", "NextButton"}, {"reason", "covered-by"}, {"by", "AdsManager/AdCanvas/Overlay"}}},
      {"ui",
       "Canvas/Title text=\"No internet\" shown=yes",
       {{"target", "Canvas/Title"}, {"text", "No internet"}, {"shown", "yes"}}},
      {"quit", "", {}},
      {"no-such-kind", "a b", {{"detail", "a b"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.detail);
    EXPECT_EQ(cli::traceFields(c.kind, c.detail), c.fields);
  }
}

TEST(Trace, FoldersAreWrittenByNameAndOnlyTheChosenKindsAreWritten) {
  std::ostringstream out;
  cli::TraceOptions options;
  // The scene line below is not of these kinds, so it must be missing from the output although it
  // is still kept as a line.
  options.only = {"plugin", "http"};
  cli::Trace trace(out, options);
  trace.keepLines(true);
  trace.nameFolder("/tmp/device-7/", "<data>");
  // This folder lies inside the first one, and the longer path has to win:
  // /tmp/device-7/content/assets/a.zip becomes <content>/assets/a.zip and not
  // <data>/content/assets/a.zip. The path in device-70 shares only its first letters with the data
  // folder and stays as it is.
  trace.nameFolder("/tmp/device-7/content", "<content>");
  trace.write({1.0, "plugin", "InstallMod \"/tmp/device-7/files/a.zip\"", {}});
  trace.write({2.0, "http", "GET /tmp/device-7/content/assets/a.zip -> success", {}});
  trace.write({3.0, "http", "GET /tmp/device-70/a.zip -> success", {}});
  trace.write({4.0, "scene", "Loading", {}});
  EXPECT_EQ(out.str(),
            "1.000 plugin InstallMod \"<data>/files/a.zip\"\n"
            "2.000 http GET <content>/assets/a.zip -> success\n"
            "3.000 http GET /tmp/device-70/a.zip -> success\n");
  // The lines are kept for a script's expectations, written or not, until let go.
  ASSERT_EQ(trace.end(), 4u);
  // Lines are numbered from zero, so number 3 is the fourth one written.
  EXPECT_EQ(trace.line(3).detail, "Loading");
  trace.forgetBefore(3);
  EXPECT_EQ(trace.line(3).detail, "Loading");
  trace.keepLines(false);
  trace.write({5.0, "scene", "Other", {}});
  // The end moves on even for a line that is not kept, since it counts the lines written and not
  // those in memory.
  EXPECT_EQ(trace.end(), 5u);
}

// The data folder is <data> in every message that names it: whatever follows its path, and by the
// path its links lead to as well (a write's errors name the file it reached through them).
TEST(Trace, TheDataFolderIsNamedInEveryMessageThatShowsIt) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // folders.
  const std::filesystem::path real =
      std::filesystem::temp_directory_path() / ("companion-trace-" + std::to_string(::getpid()));
  // The link's path begins with the real folder's whole path. Replacing the real path wherever its
  // letters occur would turn the link into <data>-link, so the cases below also show that a match
  // has to end where the folder's name ends.
  const std::filesystem::path link = real.string() + "-link";
  // The folder and the link both exist before the trace is told of the link, so it can be followed
  // to the real path.
  std::filesystem::create_directories(real);
  std::filesystem::create_directory_symlink(real, link);
  std::ostringstream out;
  cli::Trace trace(out, {});
  trace.nameFolder(link, "<data>");
  const std::string l = link.string();
  const std::string r = real.string();
  // A slash, colon, comma, semicolon, bracket or quote may follow the folder's path, and so may
  // the end of the text. A 2, ".old" or "-b" makes it the name of another folder.
  const std::pair<std::string, std::string> cases[] = {
      {"cannot create a temporary file in " + l + ": No space left on device",
       "cannot create a temporary file in <data>: No space left on device"},
      {"cannot write " + l + "/files/a.zip: cannot replace " + r + "/files/a.zip: Is a directory",
       "cannot write <data>/files/a.zip: cannot replace <data>/files/a.zip: Is a directory"},
      {"(" + l + "), " + r + ";", "(<data>), <data>;"},
      {"InstallMod \"" + l + "/files/a.zip\"", "InstallMod \"<data>/files/a.zip\""},
      // Another folder that only starts like it stays as it is.
      {l + "2/a " + r + ".old " + r + "-b", l + "2/a " + r + ".old " + r + "-b"},
  };
  for (const auto& [detail, shown] : cases) {
    SCOPED_TRACE(detail);
    EXPECT_EQ(trace.withFolderNames(detail), shown);
  }
  // Removing the link leaves the folder it points to in place, which is why the folder is removed
  // separately.
  std::filesystem::remove(link);
  std::filesystem::remove_all(real);
}

// The time is rounded to three decimals and always shows them: 12.0166 is written as 12.017 and 0
// as 0.000. A kind without fields ends right after its name, with no empty field.
TEST(Trace, JsonLinesCarryTheTimeTheKindAndTheFields) {
  EXPECT_EQ(cli::Trace::json({12.0166, "scene", "RobloxGuide0"}),
            "{\"t\":12.017,\"kind\":\"scene\",\"name\":\"RobloxGuide0\"}");
  EXPECT_EQ(cli::Trace::json({0, "quit", ""}), "{\"t\":0.000,\"kind\":\"quit\"}");
}

}  // namespace
