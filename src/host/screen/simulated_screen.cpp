/*
 * Routes taps and the back key to a displayed full-screen ad or, without one, to the app. The ad
 * is checked first, so it takes the input even when no app is set. touch falls back on reach,
 * which only reports, whenever the app must not receive the tap.
 */
#include "host/screen/simulated_screen.h"

#include "engine/runtime.h"
#include "host/screen/ad_layout.h"
#include "screen/touch_routing.h"

namespace host {

screen::Touch SimulatedScreen::reach(float x, float y, const engine::Object* aim) const {
  if (ads_ && ads_->adOnScreen()) {
    screen::Touch t;
    t.result = screen::TouchResult::UnderAd;
    t.onAdClose = adCloseRect(width_, height_).contains(x, y);
    return t;
  }
  if (!app_) return screen::Touch{};
  return screen::reachApp(*app_, x, y, width_, height_, aim);
}

screen::Touch SimulatedScreen::touch(float x, float y, const engine::Object* aim) {
  if (!app_ || (ads_ && ads_->adOnScreen())) return reach(x, y, aim);
  return screen::touchApp(*app_, x, y, width_, height_, aim);
}

screen::BackResult SimulatedScreen::back() {
  if (ads_ && ads_->adOnScreen()) return screen::BackResult::UnderAd;
  if (!app_) return screen::BackResult::NoApp;
  app_->pressBack();
  return screen::BackResult::ToApp;
}

}  // namespace host
