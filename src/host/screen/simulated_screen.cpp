#include "host/screen/simulated_screen.h"

#include "engine/check.h"
#include "engine/runtime.h"
#include "host/screen/ad_layout.h"
#include "host/screen/hit_test.h"

namespace host {

Touch SimulatedScreen::reach(float x, float y, const engine::Object* aim) const {
  Touch t;
  if (ads_ && ads_->adOnScreen()) {
    t.result = TouchResult::UnderAd;
    t.onAdClose = adCloseRect(width_, height_).contains(x, y);
    return t;
  }
  if (!app_) return t;
  if (aim && (!aim->isVisible() || aim->destroyed())) {
    t.result = TouchResult::Hidden;
    t.button = const_cast<engine::Object*>(aim);
    return t;
  }
  const Hit hit = hitAt(*app_, x, y, width_, height_);
  if (!hit.object) return t;
  if (!hit.button || (aim && hit.button != aim)) {
    t.result = TouchResult::Covered;
    t.by = hit.object;
    return t;
  }
  t.button = hit.button;
  t.result = hit.button->button->interactable ? TouchResult::Tapped : TouchResult::NotInteractable;
  return t;
}

Touch SimulatedScreen::touch(float x, float y, const engine::Object* aim) {
  const Touch t = reach(x, y, aim);
  if (t.tapped()) {
    // Only drawn, interactable buttons are reached, and the app takes a tap on every one.
    const bool queued = app_->tap(*t.button);
    ENGINE_CHECK(queued, "a reached button takes its tap");
  }
  return t;
}

BackResult SimulatedScreen::back() {
  if (ads_ && ads_->adOnScreen()) return BackResult::UnderAd;
  if (!app_) return BackResult::NoApp;
  app_->pressBack();
  return BackResult::ToApp;
}

}  // namespace host
