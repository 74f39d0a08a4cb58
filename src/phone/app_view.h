#pragma once

#include <jni.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/expected.h"
#include "engine/runtime.h"
#include "phone/drawing_surface.h"
#include "phone/phone_screen.h"
#include "render/draw_list.h"
#include "render/renderer.h"
#include "render/resources.h"
#include "screen/app_drawing.h"

namespace phone {

class Host;

// The app's screen on the activity's surface: each frame lays the screen out (the app's, and
// what the host shows over it) and draws it when the surface does not show it already, so that
// an idle screen costs no drawing and no swap. The surface, the font and the pictures are made at
// the first surfaceCreated, from the host; without a surface nothing is drawn.
class AppView {
 public:
  // Both outlive this.
  AppView(Host& host, const PhoneScreen& screen) : host_(host), screen_(screen) {}
  ~AppView();
  AppView(const AppView&) = delete;
  AppView& operator=(const AppView&) = delete;

  // The activity's surface calls; surfaceCreated answers the reason it cannot be drawn into.
  engine::Expected<void> surfaceCreated(JNIEnv* env, jobject surface);
  void surfaceChanged(int width, int height);
  void surfaceDestroyed();

  // Lays out the runtime's screen and draws it unless the surface shows it already; true when it
  // drew (and presented) a frame.
  bool draw(const engine::Runtime& runtime);
  // The pixels the surface shows, RGBA rows from the top, for a surface that keeps them
  // (offscreen); false without a surface.
  bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);
  // The frames drawn so far.
  std::uint64_t framesDrawn() const { return renderer_ ? renderer_->framesDrawn() : 0; }

 private:
  // The surface bound, with the renderer's device objects in its context; none without.
  std::optional<render::Target> bind();

  Host& host_;
  const PhoneScreen& screen_;
  std::unique_ptr<render::Resources> resources_;
  std::unique_ptr<render::Renderer> renderer_;
  std::unique_ptr<screen::AppDrawing> drawing_;
  render::DrawList list_;
  std::unique_ptr<DrawingSurface> surface_;
  bool attached_ = false;
};

}  // namespace phone
