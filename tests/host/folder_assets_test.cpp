// The content folder as the app's assets: files by their names from the folder, read by the
// content reader, and no name that leads out of the folder.
#include "host/folder_assets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "temp_folder.h"

namespace {

// Turns the bytes of a read into a string, so that a mismatch prints as text.
std::string text(const platform::Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST(FolderAssets, NamesFromTheFolderReachItsFilesAndNothingOutsideIt) {
  hosttest::TempFolder content;
  content.write("scenes/Loading.json", "{}");
  content.write("scenes/manifest.json", "{\"first\": \"Loading\"}");
  content.write("assets/SkyIsland.zip", "zip");
  content.write("top.txt", "top");
  // An empty directory among the files: the listing of "scenes" below must leave it out, and
  // reading it must give NotAFile.
  std::filesystem::create_directories(content.file("scenes/nested"));
  const host::FolderAssets assets(content.path());

  EXPECT_THAT(assets.list("scenes"), testing::ElementsAre("Loading.json", "manifest.json"));
  // The empty name lists the content folder itself, and its directories "scenes" and "assets"
  // don't appear.
  EXPECT_THAT(assets.list(""), testing::ElementsAre("top.txt"));
  EXPECT_THAT(assets.list("pictures"), testing::IsEmpty());
  EXPECT_THAT(assets.list(".."), testing::IsEmpty());
  // The limit is inclusive: "zip" has 3 bytes and passes with 3, while the first row below refuses
  // it with 2.
  EXPECT_EQ(text(assets.read("assets/SkyIsland.zip", 3).value()), "zip");
  EXPECT_EQ(assets.size("scenes/Loading.json").value(), 2u);

  // The rows with "..", the absolute path, "//" and "./" all lead to files that exist, so Missing
  // comes from the way the name is written. "top" has 3 bytes, yet its rows give Missing and not
  // TooLarge under the limit of 2.
  const struct {
    std::string name;
    engine::FileFailure failure;
  } refused[] = {
      {"assets/SkyIsland.zip", engine::FileFailure::TooLarge},  // over a limit of 2
      {"scenes/nested", engine::FileFailure::NotAFile},
      {"scenes/Missing.json", engine::FileFailure::Missing},
      {"../" + std::filesystem::path(content.path()).filename().string() + "/top.txt",
       engine::FileFailure::Missing},
      {content.file("top.txt"), engine::FileFailure::Missing},
      {"scenes//Loading.json", engine::FileFailure::Missing},
      {"./top.txt", engine::FileFailure::Missing},
      {"", engine::FileFailure::Missing},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.name);
    const auto read = assets.read(r.name, 2);
    ASSERT_FALSE(read);
    EXPECT_EQ(static_cast<int>(read.error().failure), static_cast<int>(r.failure));
  }
}

}  // namespace
