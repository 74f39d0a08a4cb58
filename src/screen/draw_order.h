#pragma once

#include "engine/runtime.h"
#include "screen/layout.h"

namespace screen {

// One object as it is drawn: its rectangle on the screen, and whether it lies in a button that
// is not interactable (such a button and everything in it look disabled).
struct DrawnObject {
  engine::Object& object;
  ScreenRect rect;
  bool disabled = false;
};

namespace detail {

template <class Visit>
void visitDrawn(engine::Object& object, const ScreenRect& parent, bool disabled, Visit& visit) {
  if (!object.isShown() || object.destroyed()) return;
  const ScreenRect rect = object.rect ? layoutIn(*object.rect, parent) : parent;
  disabled = disabled || (object.button && !object.button->interactable);
  visit(DrawnObject{object, rect, disabled});
  for (std::size_t i = 0; i < object.childCount(); ++i) {
    visitDrawn(*object.child(i), rect, disabled, visit);
  }
}

}  // namespace detail

// Calls `visit` for every visible object in the order they are drawn: the scene's roots first,
// then the roots kept across scene loads (the overlays of the app's long-lived managers, which
// sit above whatever scene is loaded), each root in the order of the roots and each tree parents
// before children, children in file order. Hidden objects and everything below them are skipped.
template <class Visit>
void forEachDrawn(const engine::Runtime& runtime, int screenWidth, int screenHeight,
                  Visit&& visit) {
  const ScreenRect screen{0.0f, 0.0f, static_cast<float>(screenWidth),
                          static_cast<float>(screenHeight)};
  for (const bool kept : {false, true}) {
    for (const auto& root : runtime.roots()) {
      if (root->keptAcrossLoads() == kept) detail::visitDrawn(*root, screen, false, visit);
    }
  }
}

// The camera whose background fills the screen: the first visible object with a camera, in
// drawing order; nullptr when there is none.
inline const engine::Camera* activeCamera(const engine::Runtime& runtime) {
  const engine::Camera* found = nullptr;
  forEachDrawn(runtime, 1, 1, [&found](const DrawnObject& d) {
    if (!found && d.object.camera) found = &*d.object.camera;
  });
  return found;
}

}  // namespace screen
