#pragma once

#include "platform/screen.h"

namespace host {

// The screen of a simulated phone: 1080 x 2340 pixels with a notch inset at the top and a
// gesture bar at the bottom, unless set otherwise.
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

 private:
  int width_ = 1080;
  int height_ = 2340;
  platform::ScreenRect safeArea_ = kDefaultSafeArea;
};

}  // namespace host
