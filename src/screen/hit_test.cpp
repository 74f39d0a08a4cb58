#include "screen/hit_test.h"

#include "screen/draw_order.h"

namespace screen {

Hit hitAt(const engine::Runtime& runtime, float x, float y, int screenWidth, int screenHeight) {
  // Drawn later is on top, so the last one under the point wins.
  Hit hit;
  forEachDrawn(runtime, screenWidth, screenHeight, [&](const DrawnObject& d) {
    if ((d.object.image || d.object.button) && d.rect.contains(x, y)) hit.object = &d.object;
  });
  for (engine::Object* o = hit.object; o; o = o->parent()) {
    if (o->button) {
      hit.button = o;
      break;
    }
  }
  return hit;
}

}  // namespace screen
