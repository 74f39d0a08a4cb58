#pragma once

#include "engine/component.h"
#include "engine/component_type.h"
#include "engine/ref.h"

namespace app {

// The consent screen ("GdprUpdated"). It paints itself in the theme when created; its confirm
// button stores the consent, asks the ad manager for an interstitial and opens the guide.
class GdprUpdated : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<GdprUpdated>& t);

  // Each optional: an unset one is skipped.
  engine::CameraRef Maincam;
  engine::ImageRef button;
  engine::ImageRef backgroundtext;

  // The confirm action: stores 1 under "GDPRKEYBEN", requests an interstitial (shown over the
  // guide when one is ready) and opens "RobloxGuide0".
  void Gdprok();

 protected:
  void awake() override;
};

}  // namespace app
