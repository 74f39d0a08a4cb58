// A build for a system without Android's native windows (the desktop): the activity's surface
// cannot be drawn into, and a host that has a surface of its own gives it instead.
#include "phone/drawing_surface.h"

namespace phone {

engine::Expected<std::unique_ptr<DrawingSurface>> nativeWindowSurface() {
  return engine::Unexpected{engine::Error{
      "this build has no native window to draw into (ANativeWindow is Android's), and its host "
      "gives no surface of its own"}};
}

}  // namespace phone
