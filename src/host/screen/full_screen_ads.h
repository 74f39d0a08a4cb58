#pragma once

namespace host {

// The ads an ad network shows over the whole screen, as the screen sees them: while one is
// displayed it lies above the app and takes every touch and the back key.
class FullScreenAds {
 public:
  virtual bool adOnScreen() const = 0;

 protected:
  ~FullScreenAds() = default;
};

}  // namespace host
