#include "preview/shot_writer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "pixels.h"
#include "preview/sdl_handles.h"
#include "support/scene_folder.h"

namespace {

using preview::SurfacePtr;
using previewtest::pixelAt;
using previewtest::Rgb;

SurfacePtr filled(int width, int height, std::uint32_t argb) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  SDL_FillRect(s.get(), nullptr, argb);
  return s;
}

Rgb firstPixelOf(const std::filesystem::path& file) {
  SurfacePtr loaded(IMG_Load(file.c_str()));
  if (!loaded) throw std::runtime_error(IMG_GetError());
  SurfacePtr argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  return pixelAt(*argb, 0, 0);
}

TEST(ShotWriter, WritesEveryQueuedPictureAsItWasWhenQueued) {
  testsupport::SceneFolder folder;
  preview::ShotWriter writer;
  SurfacePtr screen = filled(64, 32, 0xff102030);
  // More pictures than slots, of two sizes, each changed right after it is queued.
  for (int i = 0; i < 5; ++i) {
    if (i == 3) screen = filled(20, 40, 0xff102030);
    SDL_FillRect(screen.get(), nullptr, 0xff000000u | static_cast<std::uint32_t>(i * 40));
    writer.write(*screen, folder.path() / ("shot" + std::to_string(i) + ".png"));
    SDL_FillRect(screen.get(), nullptr, 0xffffffff);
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
  const SurfacePtr screen = filled(8, 8, 0xff204080);
  writer.write(*screen, folder.path() / "no-such-folder" / "a.png");
  EXPECT_THROW(writer.finish(), std::runtime_error);
  writer.write(*screen, folder.path() / "b.png");  // the failure was told; writing goes on
  writer.finish();
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "b.png"));
}

}  // namespace
