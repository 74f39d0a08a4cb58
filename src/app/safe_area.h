#pragma once

#include "engine/component.h"
#include "engine/component_type.h"
#include "engine/ref.h"
#include "engine/ui.h"
#include "platform/screen.h"

namespace app {

// Fits its object's UI rectangle to the screen's safe area by setting the rectangle's anchors
// once, when the component is created; offsets and pivot stay as the scene has them. The parent
// is expected to cover the whole screen. A later change of the safe area is not followed.
class SafeArea : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<SafeArea>& t);

 protected:
  void awake() override;

 private:
  engine::RectRef fittedRect;
  platform::ScreenRect safeRect;
  engine::Vec2 minAnchor;
  engine::Vec2 maxAnchor;
};

}  // namespace app
