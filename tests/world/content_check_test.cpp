// The content check: each kind of broken content gives its line, and the command stops a run on it.
#include "world/content_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "host/folder_assets.h"
#include "platform/assets.h"

namespace {

namespace fs = std::filesystem;

// A copy of the default app's content, to break.
class ContentCopy {
 public:
  // The random number in the name keeps copies apart when tests run at the same time in one
  // temporary folder. COMPANION_SOURCE_DIR has to be set, because its value goes straight into a
  // path.
  ContentCopy()
      : path_(fs::temp_directory_path() /
              ("companion-content-" + std::to_string(std::random_device()()))) {
    fs::copy(fs::path(std::getenv("COMPANION_SOURCE_DIR")) / "content", path_,
             fs::copy_options::recursive);
  }
  // The overload with an error code does not throw: an exception leaving a destructor would end
  // the whole test program, and a folder left behind is no reason for that.
  ~ContentCopy() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

  // Replaces the first `from` in the file by `to`; false when the file has no `from`.
  bool edit(const std::string& file, const std::string& from, const std::string& to) const {
    // A file that cannot be opened reads as empty text, so a non-empty `from` is not found in it
    // and the edit gives false.
    std::ifstream in(path_ / file);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    const auto at = text.find(from);
    // Nothing is written in this case. The callers assert on the result, so an edit that no longer
    // matches the default content fails the test instead of checking unbroken content.
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    // The temporary stream is closed at the end of this statement, so the text is flushed before a
    // check opens the file.
    std::ofstream(path_ / file, std::ios::trunc) << text;
    return true;
  }

 private:
  fs::path path_;
};

TEST(ContentCheck, TheDefaultContentHasNoProblem) {
  ContentCopy content;
  EXPECT_THAT(cli::checkContent(content.path()), testing::IsEmpty());
}

// Each case makes one edit and expects the first reported problem to contain `line`, which may
// leave out the beginning or the end of the message. For example, turning the NextScene value
// "Mods" into "Modz" must give a first problem that names the field, the scene "Modz" and the
// suggestion "Mods".
TEST(ContentCheck, EachKindOfProblemIsOneLineNamingTheFileTheObjectAndTheField) {
  const std::string final = "scenes/RobloxFinal.json";
  const struct {
    const char* what;
    std::string file;
    std::string from;
    std::string to;
    std::string line;
  } cases[] = {
      {"a misspelt type", final, "\"type\": \"RobloxFinal\"", "\"type\": \"RobloxFinl\"",
       "RobloxFinal.json: Final: unknown component type \"RobloxFinl\"; did you mean "
       "\"RobloxFinal\"?"},
      {"a misspelt field", final, "\"ConsentWindow\": \"Canvas", "\"ConsentWindw\": \"Canvas",
       "RobloxFinal.json: Final RobloxFinal: unknown field \"ConsentWindw\"; did you mean "
       "\"ConsentWindow\"?"},
      {"a reference to no object", final, "\"Canvas/ConsentWindow\"", "\"Canvas/ConsentWindo\"",
       "RobloxFinal.json: Final RobloxFinal.ConsentWindow: no object \"Canvas/ConsentWindo\" in "
       "the scene; did you mean \"Canvas/ConsentWindow\"?"},
      {"a misspelt operation", final, "\"operation\": \"Play\"", "\"operation\": \"Plya\"",
       "RobloxFinal has no operation \"Plya\"; did you mean \"Play\"?"},
      {"a field naming no scene", final, "\"NextScene\": \"Mods\"", "\"NextScene\": \"Modz\"",
       "RobloxFinal.json: ModsLink GoToScene.NextScene: no scene \"Modz\" in the app's scenes; "
       "did you mean \"Mods\"?"},
      {"a required field left out", final, "\"ConsentWindow\": \"Canvas/ConsentWindow\",", "",
       "RobloxFinal.json: Final RobloxFinal.ConsentWindow: required, but not set"},
      {"a picture that is not there", "scenes/RobloxGuide0.json", "\"tip3\",", "\"tip3b\",",
       "RobloxGuide0.json: Guide RobloxGuideContoller.GuideImages: no picture \"tip3b\" "
       "(pictures/tip3b.png); did you mean \"tip3\"?"},
      {"an image's picture that is not there", final, "\"picture\": \"star\"",
       "\"picture\": \"stars\"", "image.picture: no picture \"stars\""},
      {"a packed asset that is not there", "scenes/Mods.json", "\"SkyIsland.zip\"",
       "\"SkyIslnd.zip\"",
       "ModInstaller.InstallWorld: no packed asset \"SkyIslnd.zip\" (assets/SkyIslnd.zip); did "
       "you mean \"SkyIsland.zip\"?"},
      {"a first scene that is not there", "scenes/manifest.json", "Loading", "Lodaing",
       "manifest.json: first: no scene \"Lodaing\"; did you mean \"Loading\"?"},
      {"malformed JSON", final, "{", "{,", "RobloxFinal.json: malformed JSON"},
      {"a misspelt key of an object", final, "\"rect\": {", "\"rekt\": {",
       ": unknown key \"rekt\"; did you mean \"rect\"?"},
      {"a misspelt key of a component", final, "\"fields\": {", "\"fieldz\": {",
       "Final: unknown key \"fieldz\" in a component; did you mean \"fields\"?"},
      {"a misspelt key of a listener", final, "\"operation\": \"Play\"", "\"operatoin\": \"Play\"",
       "unknown key \"operatoin\" in a listener; did you mean \"operation\"?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new copy for each case, so that one edit cannot add problems to the next.
    ContentCopy content;
    // A failed assertion leaves the whole test, so the cases after it do not run.
    ASSERT_TRUE(content.edit(c.file, c.from, c.to));
    // The first line is the problem itself; a broken type may break what refers to it too.
    const auto problems = cli::checkContent(content.path());
    // front() on an empty list is undefined, hence an assertion that stops here and not an
    // expectation.
    ASSERT_FALSE(problems.empty());
    EXPECT_THAT(problems.front(), testing::HasSubstr(c.line));
  }
}

// Several edits are made before one check, and every expected line must be somewhere in the
// result. Order and further problems do not matter here, unlike in the test above, which looks at
// the first problem. The last case spreads its edits over two scene files, so a problem in one
// must not hide those in the other either.
TEST(ContentCheck, OneProblemOfAFileHidesNoOtherOfItsProblems) {
  // An empty `from` means that the file is deleted; `to` is then not used.
  struct Edit {
    std::string file, from, to;
  };
  const struct {
    const char* what;
    std::vector<Edit> edits;
    std::vector<std::string> lines;
  } cases[] = {
      {"a field naming no scene beside a missing picture",
       {{"scenes/RobloxGuide0.json", "\"Final_scene_name\": \"RobloxFinal\"",
         "\"Final_scene_name\": \"RobloxFinl\""},
        {"scenes/RobloxGuide0.json", "\"tip3\",", "\"tip33\","}},
       {"RobloxGuide0.json: Guide RobloxGuideContoller.Final_scene_name: no scene \"RobloxFinl\"",
        "RobloxGuide0.json: Guide RobloxGuideContoller.GuideImages: no picture \"tip33\""}},
      {"a bad colour beside a deleted packed asset",
       {{"scenes/Mods.json", "\"#1B1B24FF\"", "\"#1B1B2ZFF\""}, {"assets/NeonCity.zip", "", ""}},
       {"Mods.json: Main Camera camera.background: expected a colour text",
        "Mods.json: Canvas/SafePanel/NeonCity button.onClick: ModInstaller.InstallWorld: no "
        "packed asset \"NeonCity.zip\""}},
      {"an unknown type beside a required field left out, in another component",
       {{"scenes/RobloxFinal.json", "\"type\": \"RobloxFinal\"", "\"type\": \"RobloxFinl\""},
        {"scenes/RobloxGuide0.json", "\"Maincam\": \"Main Camera\",", ""},
        {"scenes/RobloxGuide0.json", "\"tip3\",", "\"tip33\","}},
       {"RobloxFinal.json: Final: unknown component type \"RobloxFinl\"",
        "RobloxGuide0.json: Guide RobloxGuideContoller.Maincam: required, but not set",
        "RobloxGuide0.json: Guide RobloxGuideContoller.GuideImages: no picture \"tip33\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ContentCopy content;
    for (const auto& e : c.edits) {
      if (e.from.empty()) {
        // remove gives false when there was no such file, so a case whose asset has been renamed
        // fails here.
        ASSERT_TRUE(fs::remove(content.path() / e.file)) << e.file;
      } else {
        ASSERT_TRUE(content.edit(e.file, e.from, e.to)) << e.from;
      }
    }
    const auto problems = cli::checkContent(content.path());
    for (const auto& line : c.lines)
      EXPECT_THAT(problems, testing::Contains(testing::HasSubstr(line)));
  }
}

// The value 5 is refused, which leaves the field without a usable reference. ElementsAre allows
// exactly one entry, so the check must not add a "required, but not set" line for the same field.
TEST(ContentCheck, ARequiredFieldSetToARefusedValueHasThatOneProblem) {
  ContentCopy content;
  ASSERT_TRUE(content.edit("scenes/RobloxFinal.json", "\"ConsentWindow\": \"Canvas/ConsentWindow\"",
                           "\"ConsentWindow\": 5"));
  EXPECT_THAT(cli::checkContent(content.path()),
              testing::ElementsAre(testing::HasSubstr(
                  "RobloxFinal.json: Final RobloxFinal.ConsentWindow: expected an "
                  "object reference, not 5")));
}

// A content file that is not a regular file is a problem of its own, found without reading it:
// a link to a device or a pipe in the manifest's place hung the check and the run.
TEST(ContentCheck, AFileThatIsNotARegularFileIsAProblemAndNotAHang) {
  // `what` also steers the loop: "a pipe" makes a named pipe, and another text is the target of a
  // symbolic link. The manifest is reported by its path, while a scene, a picture or an asset is
  // reported as a name that was not found.
  const struct {
    const char* what;
    std::string file;
    std::string line;
  } cases[] = {
      {"a pipe", "scenes/manifest.json", "scenes/manifest.json is not a regular file"},
      {"/dev/zero", "scenes/manifest.json", "scenes/manifest.json is not a regular file"},
      {"/dev/urandom", "scenes/manifest.json", "scenes/manifest.json is not a regular file"},
      {"a pipe", "scenes/Mods.json", "no scene \"Mods\""},
      {"/dev/zero", "pictures/star.png", "no picture \"star\""},
      {"a pipe", "assets/SkyIsland.zip", "no packed asset \"SkyIsland.zip\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + " as " + c.what);
    ContentCopy content;
    const fs::path file = content.path() / c.file;
    // The original has to go first: mkfifo and create_symlink both fail when the name exists.
    fs::remove(file);
    // Made a string so that the text is compared and not two pointers.
    if (std::string(c.what) == "a pipe") {
      // Opening a pipe for reading normally waits until some process opens it for writing, and
      // none does here.
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    } else {
      // The link is followed to a character device, whose data never comes to an end.
      fs::create_symlink(c.what, file);
    }
    EXPECT_THAT(cli::checkContent(content.path()), testing::Contains(testing::HasSubstr(c.line)));
  }
  // Here the content itself is whole and only the road file is a pipe, so the exact match also
  // shows that the content adds no problem.
  ContentCopy content;
  const fs::path road = content.path() / "typical-road.txt";
  ASSERT_EQ(::mkfifo(road.c_str(), 0600), 0);
  EXPECT_THAT(cli::checkContentAndRoad(content.path(), road),
              testing::ElementsAre(road.string() + " is not a regular file"));
}

// A packed asset larger than the app reads lets the app run, but its install would fail: a
// warning, not a problem.
TEST(ContentCheck, APackedAssetOverItsLimitIsAWarning) {
  ContentCopy content;
  const fs::path huge = content.path() / "assets/SkyIsland.zip";
  // 2^40 is 1099511627776, the size the warning quotes below. The cast comes before the shift
  // because the result does not fit a 32-bit int.
  fs::resize_file(huge, std::uintmax_t{1} << 40);  // sparse
  EXPECT_THAT(cli::checkContent(content.path()), testing::IsEmpty());
  EXPECT_THAT(cli::contentWarnings(host::FolderAssets(content.path().string())),
              testing::ElementsAre("assets/SkyIsland.zip: larger than its limit of 268435456 "
                                   "bytes (1099511627776 bytes): installing it fails"));
  // The limit itself is still allowed: a file of exactly that size gives no warning.
  fs::resize_file(huge, platform::kMaxPackedAssetBytes);
  EXPECT_THAT(cli::contentWarnings(host::FolderAssets(content.path().string())),
              testing::IsEmpty());
}

}  // namespace
