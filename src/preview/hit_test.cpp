#include "preview/hit_test.h"

#include "preview/draw_order.h"
#include "preview/extras.h"

namespace preview {

engine::Object* buttonAt(const engine::Runtime& runtime, float x, float y, int screenWidth,
                         int screenHeight) {
  // Drawn later is on top, so the last one under the point wins.
  engine::Object* top = nullptr;
  forEachDrawn(runtime, screenWidth, screenHeight, [&](const DrawnObject& d) {
    if ((d.object.image || d.object.button) && d.rect.contains(x, y)) top = &d.object;
  });
  for (engine::Object* o = top; o; o = o->parent()) {
    if (o->button) return engine::Runtime::tappable(*o) ? o : nullptr;
  }
  return nullptr;
}

bool adCloseAt(float x, float y, int screenWidth, int screenHeight) {
  return adCloseRect(screenWidth, screenHeight).contains(x, y);
}

}  // namespace preview
