#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/component_type.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "platform/push_sdk.h"

namespace app {

// The loading screen of the first scene. At creation it sets the frame rate and paints its camera
// with a random palette colour. When its scene starts it starts the push-notification SDK, begins
// a 13-second wait and picks (first start) or restores the install's accent colour, from which it
// derives the process-wide theme (theme.h). It then leaves for the consent screen or the first
// guide page, by the stored consent flag: early, with an interstitial when consent is stored, as
// soon as the ad manager has an interstitial ready; else when the wait is over, without an ad.
class Loading : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<Loading>& t);

  // The palette; both random draws index its first nine entries.
  std::vector<std::string> hexcolors{"#eb52ff", "#f94144", "#f8961e", "#90be6d", "#06d6a0",
                                     "#e56b6f", "#32cbff", "#966eff", "#fa20c4"};
  // The loading screen's camera (required).
  engine::CameraRef cam;

  // Opens the first guide page.
  void Gotothiscene();
  // The early exit: the consent screen without an ad, or an interstitial and the first guide
  // page. A stored consent value other than 0 and 1 keeps the screen.
  void InterstitialIsAvailbleShowIt();

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  void StartPushNotifications();
  engine::Routine WaitThenLeave();
  static void OnNotificationOpened(const platform::NotificationOpenedResult& result);
  void OnPushPermissionAnswer(bool granted);

  void paintOwnBackground();
  void chooseAccentColour();
  // A palette entry drawn at random; false, with an error line, when the palette lacks it.
  bool drawPaletteEntry(std::string& entry);
  int storedConsent();
};

}  // namespace app
