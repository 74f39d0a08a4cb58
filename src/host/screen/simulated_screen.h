#pragma once

#include "host/screen/full_screen_ads.h"
#include "platform/screen.h"
#include "screen/touch.h"

namespace engine {
class Object;
class Runtime;
}  // namespace engine

namespace host {

// The screen of a simulated phone: 1080 x 2340 pixels with a notch inset at the top and a
// gesture bar at the bottom, unless set otherwise. It shows the app's process and, above it, the
// full-screen ads of the ad network, and decides where a finger and the back key go: every host
// that plays the user (the scenario runner, the preview window) goes through it.
class SimulatedScreen : public platform::Screen {
 public:
  static constexpr platform::ScreenRect kDefaultSafeArea{0.0f, 63.0f, 1080.0f, 2211.0f};

  SimulatedScreen() = default;
  SimulatedScreen(int width, int height, platform::ScreenRect safeArea)
      : width_(width), height_(height), safeArea_(safeArea) {}

  int width() const override { return width_; }
  int height() const override { return height_; }
  platform::ScreenRect safeArea() const override { return safeArea_; }

  // A new size; the safe area becomes the whole screen unless given.
  void setSize(int width, int height) {
    width_ = width;
    height_ = height;
    safeArea_ = {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
  }
  void setSafeArea(platform::ScreenRect safeArea) { safeArea_ = safeArea; }

  // The app process on screen, nullptr while none runs; set it back before the process goes.
  void showApp(engine::Runtime* app) { app_ = app; }
  // The ads shown over the app, nullptr for none; unset before they go.
  void setAds(const FullScreenAds* ads) { ads_ = ads; }

  // A finger lifted at (x, y), in pixels from the top-left corner: a displayed ad takes it
  // (nothing reaches the app; what the ad does with it is for the ad's viewer), else it goes
  // where the app's screen sends it (screen::touchApp): the topmost image or button under the
  // point, or only the button aimed at. A tap goes to the app for its next frame.
  screen::Touch touch(float x, float y, const engine::Object* aim = nullptr);
  // What `touch` would do, doing nothing: what a finger pressed down there is on.
  screen::Touch reach(float x, float y, const engine::Object* aim = nullptr) const;

  // The back key: the app's, unless a displayed ad takes it.
  screen::BackResult back();

 private:
  int width_ = 1080;
  int height_ = 2340;
  platform::ScreenRect safeArea_ = kDefaultSafeArea;
  engine::Runtime* app_ = nullptr;
  const FullScreenAds* ads_ = nullptr;
};

}  // namespace host
