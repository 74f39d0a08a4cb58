/*
 * Describes what lies under a point of the screen as text plus a rectangle. inspectPoint() walks
 * the drawn objects for the topmost one, asks the hit test separately which button a tap would
 * press, looks for the object in the parsed scenes and ends with its live state. The early returns
 * still carry text, but no rectangle.
 */
#include "world/object_inspector.h"

#include <cmath>
#include <sstream>

#include "screen/draw_order.h"
#include "screen/hit_test.h"
#include "world/scene_listing.h"
#include "world/ui_query.h"

namespace cli {

namespace {

std::string pixels(float v) {
  return std::to_string(static_cast<long>(std::lround(v)));
}

// The scene whose file holds the object at `path`: the active scene's first, then any other the
// process has parsed (the roots kept across loads come from an earlier one).
std::pair<const engine::SceneData*, const engine::ObjectData*> fileOf(
    const engine::Runtime& runtime, const std::string& path,
    const std::vector<std::shared_ptr<const engine::SceneData>>& scenes) {
  // Two passes over the same list: the first takes only scenes with the active name, the second
  // only the others, so a path found in both is answered from the active one.
  for (const bool active : {true, false}) {
    for (const auto& scene : scenes) {
      if ((scene->name == runtime.activeSceneName()) != active) continue;
      if (const engine::ObjectData* o = findObjectData(*scene, path)) return {scene.get(), o};
    }
  }
  return {nullptr, nullptr};
}

}  // namespace

Inspection inspectPoint(const engine::Runtime& runtime, int screenWidth, int screenHeight, float x,
                        float y) {
  Inspection inspection;
  std::ostringstream text;
  text << "(" << pixels(x) << ", " << pixels(y) << ") of " << screenWidth << " x " << screenHeight;
  // The right and bottom edges are exclusive: on a screen 1080 wide, x = 1079.5 is inside and x =
  // 1080 is not.
  if (x < 0 || y < 0 || x >= static_cast<float>(screenWidth) ||
      y >= static_cast<float>(screenHeight)) {
    text << ": outside the screen";
    inspection.text = text.str();
    return inspection;
  }
  // Drawn later is on top: the last one under the point.
  const engine::Object* top = nullptr;
  screen::forEachDrawn(runtime, screenWidth, screenHeight, [&](const screen::DrawnObject& d) {
    // Objects with none of these three are skipped. A later match overwrites both `top` and the
    // rectangle, so the two belong to the same object.
    if ((d.object.image || d.object.text || d.object.button) && d.rect.contains(x, y)) {
      top = &d.object;
      inspection.rect = d.rect;
    }
  });
  if (!top) {
    text << ": nothing drawn here";
    inspection.text = text.str();
    return inspection;
  }
  const std::string path = top->path();
  text << ": " << path << "\n";
  // May name a different object than `top`, which can be an image or a text with no button of its
  // own.
  const screen::Hit hit = screen::hitAt(runtime, x, y, screenWidth, screenHeight);
  if (hit.button) {
    text << "a tap here presses " << hit.button->path()
         << (hit.button->button->interactable ? "" : " (not interactable)") << "\n";
  } else {
    text << "a tap here presses nothing\n";
  }
  const screen::ScreenRect& r = *inspection.rect;
  text << "rect " << pixels(r.width) << " x " << pixels(r.height) << " at (" << pixels(r.x) << ", "
       << pixels(r.y) << ")\n";
  const auto [scene, data] = fileOf(runtime, path, runtime.scenes().parsed());
  if (data) {
    text << scene->file << ":\n";
    printObject(*data, path, "", text);
  } else {
    text << "in no scene's file: the app made it\n";
  }
  text << "now: " << describeElement(*top);
  inspection.text = text.str();
  return inspection;
}

}  // namespace cli
