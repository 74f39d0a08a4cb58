// The phone's surface: the activity's Surface as an ANativeWindow, drawn through an EGL window
// surface (render::WindowSurface). Built for Android only.
#include <android/native_window_jni.h>

#include <utility>

#include "phone/drawing_surface.h"
#include "render/window_surface.h"

namespace phone {

namespace {

// Two lifetimes are kept apart: the window reference lasts from attach to detach, the EGL object
// from the first attach until destruction. fresh_ remembers a new context until a bind reports it.
class NativeWindowSurface final : public DrawingSurface {
 public:
  ~NativeWindowSurface() override {
    detach();
    egl_.reset();
  }

  engine::Expected<void> attach(JNIEnv* env, jobject surface) override {
    // A window still held from an earlier attach is released before window_ is overwritten.
    detach();
    ANativeWindow* window = surface ? ANativeWindow_fromSurface(env, surface) : nullptr;
    if (!window) return engine::Unexpected{engine::Error{"the surface has no native window"}};
    window_ = window;
    if (!egl_) {
      auto made = render::WindowSurface::create();
      if (!made) {
        detach();
        return engine::Unexpected{std::move(made).error()};
      }
      egl_ = std::move(made).value();
      fresh_ = true;
    }
    bool contextIsNew = false;
    if (auto attached = egl_->attach(reinterpret_cast<EGLNativeWindowType>(window_), contextIsNew);
        !attached) {
      detach();
      return attached;
    }
    // Or-ed rather than assigned, so that a context no bind has reported yet is still announced.
    fresh_ = fresh_ || contextIsNew;
    lost_ = false;
    return {};
  }

  // The window surface follows the native window's size itself.
  void resize(int, int) override {}

  void detach() override {
    // EGL lets go of the window first, while the reference still keeps it alive.
    if (egl_) egl_->detach();
    if (window_) ANativeWindow_release(std::exchange(window_, nullptr));
  }

  std::optional<render::Target> bind(bool& contextIsNew) override {
    contextIsNew = false;
    if (!window_ || !egl_) return std::nullopt;
    // After a failed present the same window is attached again; if that fails, lost_ stays set and
    // the next bind tries once more.
    if (lost_ || !egl_->attached()) {
      bool made = false;
      if (!egl_->attach(reinterpret_cast<EGLNativeWindowType>(window_), made)) {
        return std::nullopt;
      }
      lost_ = false;
      fresh_ = fresh_ || made;
    }
    // Clears the flag as it reports it, so one new context is announced once.
    contextIsNew = std::exchange(fresh_, false);
    return egl_->target();
  }

  bool present() override {
    if (egl_->present()) return true;
    lost_ = true;
    return false;
  }

 private:
  std::unique_ptr<render::WindowSurface> egl_;
  ANativeWindow* window_ = nullptr;
  bool fresh_ = false;
  bool lost_ = false;
};

}  // namespace

engine::Expected<std::unique_ptr<DrawingSurface>> nativeWindowSurface() {
  return std::unique_ptr<DrawingSurface>(std::make_unique<NativeWindowSurface>());
}

}  // namespace phone
