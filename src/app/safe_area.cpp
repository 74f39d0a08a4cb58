/*
 * Turns the screen's safe area from pixels into anchors, fractions of the parent rectangle, and
 * leaves the anchors untouched when the object has no rectangle or the screen has no size.
 */
#include "app/safe_area.h"

#include "engine/debug_log.h"
#include "engine/object.h"
#include "engine/runtime.h"

namespace app {

void SafeArea::describe(engine::TypeBuilder<SafeArea>&) {}

void SafeArea::awake() {
  fittedRect = engine::RectRef(&object());
  if (!fittedRect) {
    reportError("the object has no rectangle to fit");
    return;
  }
  const auto& screen = runtime().services().get<platform::Screen>();
  // A screen without pixels would turn the anchors into infinities; keep the scene's layout.
  if (screen.width() <= 0 || screen.height() <= 0) {
    reportError("the screen reports no size, anchors kept");
    return;
  }
  safeRect = screen.safeArea();
  // Opposite corners in pixels, divided by the screen size below: on a height of 2000, y 100 and
  // height 1800 give 0.05 and 0.95.
  minAnchor = {safeRect.x, safeRect.y};
  maxAnchor = {safeRect.x + safeRect.width, safeRect.y + safeRect.height};
  minAnchor.x /= static_cast<float>(screen.width());
  minAnchor.y /= static_cast<float>(screen.height());
  maxAnchor.x /= static_cast<float>(screen.width());
  maxAnchor.y /= static_cast<float>(screen.height());
  fittedRect->anchorMin = minAnchor;
  fittedRect->anchorMax = maxAnchor;
}

}  // namespace app
