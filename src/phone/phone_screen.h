#pragma once

#include "jni/app_entry.h"
#include "platform/screen.h"

namespace phone {

// The phone's screen as the activity measured its window at create: the size in pixels, and as
// the safe area what the system's bars and the display's cutout leave of it.
class PhoneScreen final : public platform::Screen {
 public:
  explicit PhoneScreen(const jni::AppStart& start);

  int width() const override { return width_; }
  int height() const override { return height_; }
  // Measured from the lower-left corner, as the platform's safe area is.
  platform::ScreenRect safeArea() const override { return safeArea_; }
  // Pixels per density-independent pixel.
  float density() const { return density_; }

 private:
  int width_;
  int height_;
  float density_;
  platform::ScreenRect safeArea_;
};

}  // namespace phone
