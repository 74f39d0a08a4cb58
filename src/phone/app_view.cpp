#include "phone/app_view.h"

#include "phone/host.h"

namespace phone {

namespace {

// What a target larger than the screen shows beside it.
constexpr render::Rgba kSurround{0, 0, 0, 255};

}  // namespace

AppView::~AppView() {
  if (!surface_) return;
  // The renderer's device objects go with their context current; a context that cannot be made
  // current takes them with it.
  bool contextIsNew = false;
  if (attached_ && surface_->bind(contextIsNew) && !contextIsNew) {
    renderer_->contextClosing();
  } else {
    renderer_->contextLost();
  }
  surface_.reset();
}

engine::Expected<void> AppView::surfaceCreated(JNIEnv* env, jobject surface) {
  if (!surface_) {
    auto resources = TRY(host_.drawingResources());
    auto made = TRY(host_.makeSurface());
    resources_ = std::move(resources);
    renderer_ = std::make_unique<render::Renderer>(*resources_);
    drawing_ = std::make_unique<screen::AppDrawing>(*resources_);
    surface_ = std::move(made);
  }
  TRY(surface_->attach(env, surface));
  attached_ = true;
  renderer_->invalidate();
  return {};
}

void AppView::surfaceChanged(int width, int height) {
  if (!surface_) return;
  surface_->resize(width, height);
  renderer_->invalidate();
}

void AppView::surfaceDestroyed() {
  if (!surface_) return;
  surface_->detach();
  attached_ = false;
}

std::optional<render::Target> AppView::bind() {
  if (!attached_) return std::nullopt;
  bool contextIsNew = false;
  const std::optional<render::Target> target = surface_->bind(contextIsNew);
  if (!target) return std::nullopt;
  // A new context holds none of the renderer's objects: those it had went with the old one. (A
  // renderer whose objects could not be made tries again.)
  if (contextIsNew || !renderer_->hasContext()) {
    renderer_->contextLost();
    renderer_->contextReady();
  }
  return target;
}

bool AppView::draw(const engine::Runtime& runtime) {
  const std::optional<render::Target> target = bind();
  if (!target) return false;
  drawing_->begin(screen::Viewport{screen_.width(), screen_.height(), 1.0f, 0, 0, target->width,
                                   target->height},
                  kSurround, list_);
  drawing_->drawApp(runtime);
  host_.drawOver(*drawing_);
  drawing_->end();
  if (!renderer_->drawIfChanged(list_, *target)) return false;
  // A frame that was not shown is drawn again, in the context the next bind makes.
  if (!surface_->present()) renderer_->invalidate();
  return true;
}

bool AppView::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
  const std::optional<render::Target> target = bind();
  if (!target) return false;
  renderer_->readPixels(*target, rgba);
  width = target->width;
  height = target->height;
  return true;
}

}  // namespace phone
