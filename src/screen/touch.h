#pragma once

namespace engine {
class Object;
}

namespace screen {

// Why a finger did or did not press a button.
enum class TouchResult {
  Tapped,           // `button` took the tap
  UnderAd,          // a full-screen ad is on screen and takes every touch; the app gets none
                    // (the screen over the app says so: the app's own never does)
  Covered,          // `by`, drawn over the point, took the touch first: a panel, or another
                    // button than the one aimed at
  Hidden,           // the button aimed at is not on screen
  NotInteractable,  // `button`, under the finger, is not interactable and ignores it
  Missed,           // nothing under the finger takes a touch
};

// What a finger on the screen did. The objects are the app's and valid until its next frame.
struct Touch {
  TouchResult result = TouchResult::Missed;
  // The button the finger reached (Tapped, NotInteractable) or was aimed at (Hidden).
  engine::Object* button = nullptr;
  // What took the touch instead (Covered).
  engine::Object* by = nullptr;
  // Under an ad: whether the finger is on the ad's close control rather than on the ad itself.
  bool onAdClose = false;

  bool tapped() const { return result == TouchResult::Tapped; }
};

// Where the back key went.
enum class BackResult {
  ToApp,    // the app hears it
  UnderAd,  // a full-screen ad is on screen and takes it; the app does not hear it
  NoApp,    // no app is on screen
};

}  // namespace screen
