/*
 * Works out what a lifted finger does in the app, and separately carries it out: the first step
 * only reads the object tree, the second queues the tap when the outcome is a tap.
 */
#include "screen/touch_routing.h"

#include "engine/check.h"
#include "engine/runtime.h"
#include "screen/hit_test.h"

namespace screen {

Touch reachApp(const engine::Runtime& app, float x, float y, int screenWidth, int screenHeight,
               const engine::Object* aim) {
  Touch t;
  // This goes ahead of the hit test, which skips hidden objects and would report whatever else
  // lies at the point.
  if (aim && (!aim->isVisible() || aim->destroyed())) {
    t.result = TouchResult::Hidden;
    t.button = const_cast<engine::Object*>(aim);
    return t;
  }
  const Hit hit = hitAt(app, x, y, screenWidth, screenHeight);
  // Nothing was hit, so the result stays Missed, even when an aimed button is visible elsewhere.
  if (!hit.object) return t;
  // An image outside any button covers the point; with an aim, so does anything belonging to
  // another button, and `by` is then the object hit, perhaps an icon inside that button.
  if (!hit.button || (aim && hit.button != aim)) {
    t.result = TouchResult::Covered;
    t.by = hit.object;
    return t;
  }
  t.button = hit.button;
  t.result = hit.button->button->interactable ? TouchResult::Tapped : TouchResult::NotInteractable;
  return t;
}

Touch touchApp(engine::Runtime& app, float x, float y, int screenWidth, int screenHeight,
               const engine::Object* aim) {
  const Touch t = reachApp(app, x, y, screenWidth, screenHeight, aim);
  if (t.tapped()) {
    // Only drawn, interactable buttons are reached, and the app takes a tap on every one.
    const bool queued = app.tap(*t.button);
    ENGINE_CHECK(queued, "a reached button takes its tap");
  }
  return t;
}

}  // namespace screen
