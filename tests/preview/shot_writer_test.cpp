/*
 * Checks that queued pictures reach their files as they were when queued, and that a failed file
 * is reported once. Pictures go in through write, and finish has to come before a file is read
 * back, since until then the writing may still be going on.
 */
#include "preview/shot_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "pixels.h"
#include "support/png_file.h"
#include "support/scene_folder.h"

namespace {

using previewtest::pixelAt;
using previewtest::Rgb;

void fill(preview::Pixels& p, Rgb c) {
  for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
    p.rgba[i] = static_cast<std::uint8_t>(c.r);
    p.rgba[i + 1] = static_cast<std::uint8_t>(c.g);
    p.rgba[i + 2] = static_cast<std::uint8_t>(c.b);
    p.rgba[i + 3] = 255;
  }
}

preview::Pixels filled(int width, int height, Rgb c) {
  preview::Pixels p{width, height,
                    std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  fill(p, c);
  return p;
}

Rgb firstPixelOf(const std::filesystem::path& file) {
  return pixelAt(testsupport::readPng(file), 0, 0);
}

TEST(ShotWriter, WritesEveryQueuedPictureAsItWasWhenQueued) {
  testsupport::SceneFolder folder;
  preview::ShotWriter writer;
  preview::Pixels screen = filled(64, 32, Rgb{16, 32, 48});
  // More pictures than slots, of two sizes, each changed right after it is queued.
  for (int i = 0; i < 5; ++i) {
    // The last two pictures have another size, so what was set up for 64 x 32 has to serve 20 x 40
    // as well.
    if (i == 3) screen = filled(20, 40, Rgb{16, 32, 48});
    fill(screen, Rgb{0, 0, i * 40});
    writer.write(screen, folder.path() / ("shot" + std::to_string(i) + ".png"));
    // White would turn up in a file if the writer still read the caller's pixels after write
    // returned.
    fill(screen, Rgb{255, 255, 255});
  }
  writer.finish();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(firstPixelOf(folder.path() / ("shot" + std::to_string(i) + ".png")),
              (Rgb{0, 0, i * 40}))
        << i;
  }
}

TEST(ShotWriter, AFailedFileIsReportedOnceByTheNextCall) {
  testsupport::SceneFolder folder;
  preview::ShotWriter writer;
  const preview::Pixels screen = filled(8, 8, Rgb{32, 64, 128});
  writer.write(screen, folder.path() / "no-such-folder" / "a.png");
  EXPECT_THROW(writer.finish(), std::runtime_error);
  writer.write(screen, folder.path() / "b.png");  // the failure was told; writing goes on
  // Must not throw the first failure again.
  writer.finish();
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "b.png"));
}

}  // namespace
