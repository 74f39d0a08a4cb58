/*
 * Takes the window's size, density and safe area from the activity's start values.
 */
#include "phone/phone_screen.h"

namespace phone {

// A height of 2400 with insets of 100 above and 50 below gives a safe area starting at 50, 2250
// high.
PhoneScreen::PhoneScreen(const jni::AppStart& start)
    : width_(start.width),
      height_(start.height),
      density_(start.density),
      safeArea_{static_cast<float>(start.insetLeft), static_cast<float>(start.insetBottom),
                static_cast<float>(start.width - start.insetLeft - start.insetRight),
                static_cast<float>(start.height - start.insetTop - start.insetBottom)} {}

}  // namespace phone
