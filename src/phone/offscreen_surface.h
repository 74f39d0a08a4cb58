#pragma once

#include <memory>

#include "phone/drawing_surface.h"
#include "render/headless_context.h"

namespace phone {

// A surface without a window: a framebuffer of the activity's size in a headless OpenGL ES
// context, which keeps what was drawn for reading back. A host on a machine with no native window
// (the Java player on the desktop) gives it instead of the activity's; the activity's Surface
// object, if any, is not used.
class OffscreenSurface final : public DrawingSurface {
 public:
  // The reason when there is no headless OpenGL ES context.
  static engine::Expected<std::unique_ptr<OffscreenSurface>> create();
  ~OffscreenSurface() override;

  engine::Expected<void> attach(JNIEnv*, jobject) override;
  void resize(int width, int height) override;
  void detach() override { attached_ = false; }
  std::optional<render::Target> bind(bool& contextIsNew) override;
  // Sends the frame on its way, as a swap does.
  bool present() override;

 private:
  OffscreenSurface() = default;

  std::unique_ptr<render::HeadlessContext> context_;
  std::unique_ptr<render::OffscreenFramebuffer> framebuffer_;
  bool attached_ = false;
  bool fresh_ = true;
};

}  // namespace phone
