/*
 * Converts UI rectangles, whose anchors and offsets count up from the parent's lower-left corner,
 * into screen pixels counted down from the top. The rectangle of a nested object comes from
 * applying the same conversion once per ancestor, starting at the root.
 */
#include "screen/layout.h"

namespace screen {

ScreenRect layoutIn(const engine::RectLayout& rect, const ScreenRect& parent) {
  const float left = parent.x + rect.anchorMin.x * parent.width + rect.offsetMin.x;
  const float right = parent.x + rect.anchorMax.x * parent.width + rect.offsetMax.x;
  // The engine measures up from the parent's bottom edge; the screen measures down from the top.
  const float parentBottom = parent.y + parent.height;
  // With a parent at y 0 and 100 high, anchorMin.y 0 and offsetMin.y 10 give bottom 90.
  const float bottom = parentBottom - (rect.anchorMin.y * parent.height + rect.offsetMin.y);
  const float top = parentBottom - (rect.anchorMax.y * parent.height + rect.offsetMax.y);
  return ScreenRect{left, top, right - left, bottom - top};
}

ScreenRect screenRectOf(const engine::Object& object, int screenWidth, int screenHeight) {
  const ScreenRect parent = object.parent()
                                ? screenRectOf(*object.parent(), screenWidth, screenHeight)
                                : ScreenRect{0.0f, 0.0f, static_cast<float>(screenWidth),
                                             static_cast<float>(screenHeight)};
  return object.rect ? layoutIn(*object.rect, parent) : parent;
}

}  // namespace screen
