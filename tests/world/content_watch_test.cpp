// Which files of a content folder changed, once they hold still, and whether the content they
// leave can run.
#include "world/content_watch.h"

#include "world/content_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

// A copy of the default app's content, removed with the object.
struct ContentCopy {
  ContentCopy() {
    fs::copy(fs::path(std::getenv("COMPANION_SOURCE_DIR")) / "content", path,
             fs::copy_options::recursive);
  }
  ~ContentCopy() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  // Writes the file anew, with a time of change of its own: a later second than any before.
  void write(const std::string& file, const std::string& text) {
    std::ofstream(path / file, std::ios::binary | std::ios::trunc) << text;
    fs::last_write_time(path / file,
                        fs::file_time_type::clock::now() + std::chrono::seconds(++ticks));
  }
  fs::path path =
      fs::temp_directory_path() / ("companion-watched-" + std::to_string(std::random_device()()));
  int ticks = 0;
};

TEST(ContentWatch, GivesTheFilesThatChangedOnceTheyHoldStill) {
  ContentCopy content;
  cli::ContentWatch watch(content.path);
  EXPECT_THAT(watch.look(), IsEmpty());

  content.write("scenes/Mods.json", "{}");
  EXPECT_THAT(watch.look(), IsEmpty());  // still being written, for all it knows
  EXPECT_THAT(watch.look(), ElementsAre("scenes/Mods.json"));
  EXPECT_THAT(watch.look(), IsEmpty());  // given once

  // Written again between two looks: given when it holds still.
  content.write("pictures/tip1.png", "x");
  EXPECT_THAT(watch.look(), IsEmpty());
  content.write("pictures/tip1.png", "xy");
  EXPECT_THAT(watch.look(), IsEmpty());
  EXPECT_THAT(watch.look(), ElementsAre("pictures/tip1.png"));

  // Added, removed, in a folder below: all at once. Editors' own files are no part of it.
  fs::create_directories(content.path / "assets/more");
  content.write("assets/more/Extra.zip", "PK");
  fs::remove(content.path / "assets/NeonCity.zip");
  content.write("scenes/.Mods.json.swp", "swap");
  content.write("scenes/Mods.json~", "backup");
  content.write("notes.txt", "outside the watched folders");
  watch.look();
  EXPECT_THAT(watch.look(), ElementsAre("assets/NeonCity.zip", "assets/more/Extra.zip"));
}

TEST(ContentWatch, ReadsTheChangedContentAndSaysWhatItChanges) {
  ContentCopy content;
  const cli::ContentReading good = cli::readContent(content.path, {"scenes/Mods.json"});
  ASSERT_NE(good.scenes, nullptr);
  EXPECT_THAT(good.problems, IsEmpty());
  EXPECT_TRUE(good.scenes->library.contains("Mods"));

  content.write("scenes/manifest.json", "{\"first\": \"Lodaing\"}");
  const cli::ContentReading broken = cli::readContent(content.path, {"scenes/manifest.json"});
  EXPECT_EQ(broken.scenes, nullptr);
  EXPECT_THAT(broken.problems,
              ElementsAre("manifest.json: first: no scene \"Lodaing\"; did you mean \"Loading\"?"));

  EXPECT_TRUE(cli::changesTheScenes({"pictures/a.png", "scenes/Mods.json"}));
  EXPECT_FALSE(cli::changesTheScenes({"pictures/a.png", "assets/scenes/x.zip", "fonts/a.ttf"}));
  EXPECT_TRUE(cli::changesTheDrawing({"fonts/DejaVuSans.ttf"}));
  EXPECT_FALSE(cli::changesTheDrawing({"scenes/pictures.json", "assets/x.zip"}));
}

}  // namespace
