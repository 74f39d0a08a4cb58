#pragma once

#include "engine/component.h"
#include "engine/component_type.h"
#include "engine/ref.h"

namespace guide {

// The screen after the last guide page. Play leads through an ad to the consent window: with a
// rewarded ad available it shows that ad and opens the window when the ad grants its reward;
// otherwise it asks for an interstitial and opens the window at once. The window's Yes starts the
// Roblox client on the served game's place. The screen also opens the rate-us dialog and leads
// back to the guide (also by the back key on an Android device).
//
// While enabled the screen holds exactly one subscription to each of the ad manager's reward
// events; a reward that arrives while it is disabled or gone opens nothing.
class RobloxFinal : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<RobloxFinal>& t);

  engine::CameraRef Maincam;  // optional, like the four option images
  engine::ImageRef option1;
  engine::ImageRef option2;
  engine::ImageRef option3;
  engine::ImageRef option4;
  engine::ObjectRef ConsentWindow;
  engine::ObjectRef BtnUnlock;  // kept for the scene; the screen never reads it

  void Play();
  void CloseConsentWindow();
  void YesRunRoblox();
  void NotRunRoblox() {}
  void RateYes();
  void RateNo() {}
  void PrevFunction();

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  void OnRewardOk();
  void OnRewardNo() {}
  void showConsentWindow();
};

}  // namespace guide
