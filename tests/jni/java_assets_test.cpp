// The phone's route to its assets: through the Java side, as the asset manager hands them out.
// Over the stand-ins in a desktop JVM, with the content folder as the packed assets, every asset
// of the app reads as the same bytes as the folder reader gives.
#include "jni/java_assets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "desktop_java/stand_in_android.h"
#include "host/folder_assets.h"
#include "host/journal.h"
#include "host/simulated_android.h"
#include "jvm.h"
#include "support/clocks.h"

namespace {

std::string contentFolder() {
  return std::string(std::getenv("COMPANION_SOURCE_DIR")) + "/content";
}

class JavaAssetsTest : public testing::Test {
 protected:
  void SetUp() override {
    JavaVM* vm = jnitest::testVm();
    ASSERT_NE(vm, nullptr);
    auto made = jni::StandInAndroid::start(vm, jnitest::standInJars(), settings, journal);
    ASSERT_TRUE(made) << made.error().message;
    jvm = std::move(made).value();
    jvm->startProcess();
    const auto folder = jvm->bridge().callStatic("com.companion.standin.Phone", "setAssetFolder",
                                                 {contentFolder()});
    ASSERT_TRUE(folder) << folder.error().message;
  }

  testsupport::ManualClock clock;
  host::Journal journal{clock};
  host::AndroidSettings settings;
  std::unique_ptr<jni::StandInAndroid> jvm;
};

TEST_F(JavaAssetsTest, EveryAssetOfTheContentReadsAsTheFolderReaderReadsIt) {
  const jni::JavaAssets java(jvm->bridge());
  const host::FolderAssets folder(contentFolder());
  std::size_t read = 0;
  for (const std::string dir : {"", "scenes", "pictures", "assets", "nowhere"}) {
    SCOPED_TRACE(dir);
    const auto names = java.list(dir);
    EXPECT_EQ(names, folder.list(dir));
    for (const std::string& name : names) {
      const std::string asset = dir.empty() ? name : dir + "/" + name;
      SCOPED_TRACE(asset);
      const auto bytes = java.read(asset, platform::kMaxPackedAssetBytes);
      ASSERT_TRUE(bytes) << bytes.error().message;
      EXPECT_EQ(*bytes, folder.read(asset, platform::kMaxPackedAssetBytes).value());
      EXPECT_EQ(java.size(asset).value(), bytes->size());
      ++read;
    }
  }
  EXPECT_GE(read, 15u) << "the scenes, the pictures and the packed mods";
}

TEST_F(JavaAssetsTest, WhatTheFolderReaderRefusesTheJavaSideRefusesToo) {
  const jni::JavaAssets java(jvm->bridge());
  const struct {
    std::string name;
    std::size_t limit;
    engine::FileFailure failure;
  } cases[] = {
      {"scenes/Nowhere.json", 1 << 20, engine::FileFailure::Missing},
      {"scenes", 1 << 20, engine::FileFailure::Missing},  // a folder is no asset
      {"../content/scenes/manifest.json", 1 << 20, engine::FileFailure::Missing},
      {"/etc/hostname", 1 << 20, engine::FileFailure::Missing},
      {"scenes/manifest.json", 4, engine::FileFailure::TooLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = java.read(c.name, c.limit);
    ASSERT_FALSE(read);
    EXPECT_EQ(static_cast<int>(read.error().failure), static_cast<int>(c.failure))
        << read.error().message;
  }
  EXPECT_TRUE(java.read("scenes/manifest.json", 1 << 20));
  // The Java side holds its read to the limit too, however it is called.
  const platform::JavaResult over = jvm->bridge().callStatic(
      jni::JavaAssets::kHostAssetsClass, "read", {std::string("scenes/manifest.json"), 4});
  ASSERT_FALSE(over);
  EXPECT_THAT(over.error().message,
              testing::StartsWith("java.io.IOException: scenes/manifest.json is longer"));
}

}  // namespace
