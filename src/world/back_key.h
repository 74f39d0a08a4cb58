#pragma once

#include "screen/touch.h"

namespace cli {

class World;

// The back key on the world's phone, pressed by whoever plays the user (a script, the preview
// window). The screen decides where it goes: to the app, or, while a full-screen ad is shown, to
// the ad's own screen, which ignores it. The journal says "back" when the app hears it, and
// "back-ignored" with the reason when it does not (e.g. "interstitial ad on screen").
screen::BackResult pressBack(World& world);

}  // namespace cli
