#include "preview/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>

#include "preview/frame_drawing.h"
#include "preview/sdl_handles.h"

namespace preview {

namespace {

constexpr int kFrameSide = 14;
constexpr int kFrameTopBottom = 36;
constexpr render::Rgba kFrameColor{18, 18, 20, 255};
// A frame that comes later than this (the window was dragged, the machine stalled) advances the
// app by this much only, so that its timers do not leap.
constexpr double kLongestFrame = 0.25;

using Clock = std::chrono::steady_clock;

// The video subsystem for the window's lifetime.
struct VideoSubsystem {
  VideoSubsystem() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    }
    // Without a display SDL falls back to drivers that show nothing; a preview nobody can see
    // is an error, unless that driver was asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      throw std::runtime_error(
          "cannot open a window: no display (set DISPLAY, or run under xvfb-run)");
    }
  }
  ~VideoSubsystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
  VideoSubsystem(const VideoSubsystem&) = delete;
  VideoSubsystem& operator=(const VideoSubsystem&) = delete;
};

class PreviewWindow {
 public:
  PreviewWindow(PreviewTarget& target, const WindowOptions& options)
      : target_(target), options_(options), geometry_(windowGeometry(options)) {
    drawing_ = std::make_unique<FrameDrawing>(options.contentDir);
    // The phone's graphics: OpenGL ES 3.0 through EGL, on X11 as well.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window_.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, geometry_.width, geometry_.height,
                                   SDL_WINDOW_OPENGL));
    if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    context_.reset(SDL_GL_CreateContext(window_.get()));
    if (!context_) {
      throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    }
    // The loop keeps the frame rate itself; a swap does not wait for the display.
    SDL_GL_SetSwapInterval(0);
    drawing_->renderer().contextReady();
  }

  ~PreviewWindow() {
    SDL_GL_MakeCurrent(window_.get(), context_.get());
    drawing_->renderer().contextClosing();
    context_.reset();
  }

  void run() {
    extras_ = &target_.extras();
    Clock::time_point last = Clock::now();
    Clock::time_point next = last;
    while (!closed_ && !target_.finished()) {
      SDL_Event event;
      while (SDL_PollEvent(&event))
        handle(event);
      // An input may have finished the target (the end of a recording): no frame after it.
      if (closed_ || target_.finished()) break;

      const int fps = target_.runtime().frameRate();
      const Clock::time_point now = Clock::now();
      const double seconds = std::chrono::duration<double>(now - last).count();
      last = now;
      if (!paused_) {
        target_.frame(std::min(seconds, kLongestFrame));
      } else if (std::exchange(step_, false)) {
        target_.frame(1.0 / (fps > 0 ? fps : 60));
      }
      extras_ = &target_.extras();
      if (auto resources = target_.takeResources()) drawWith(std::move(resources));
      followOverlay();
      draw();
      followScene();

      const auto period = std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / (fps > 0 ? fps : 60)));
      next += period;
      // Fallen behind by more than a frame: start counting afresh rather than rush to catch up.
      if (next + period < Clock::now()) next = Clock::now();
      std::this_thread::sleep_until(next);
    }
  }

 private:
  enum class AdPress { None, Close, Body };

  void handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
        // What the window showed may be gone: the next frame is drawn in full.
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.window.event == SDL_WINDOWEVENT_RESTORED) {
          drawing_->renderer().invalidate();
        }
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) target_.setFocus(true);
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) target_.setFocus(false);
        break;
      case SDL_KEYDOWN:
        if (event.key.repeat == 0) key(event.key.keysym.sym);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) press(event.button.x, event.button.y);
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) release(event.button.x, event.button.y);
        break;
      case SDL_MOUSEMOTION:
        pointerX_ = event.motion.x;
        pointerY_ = event.motion.y;
        pointerMoved_ = true;
        break;
      default:
        break;
    }
  }

  void key(SDL_Keycode key) {
    switch (key) {
      case SDLK_ESCAPE:
      case SDLK_AC_BACK:
        target_.back();
        break;
      case SDLK_p:
        paused_ = !paused_;
        break;
      case SDLK_n:
        step_ = paused_;
        break;
      case SDLK_r:
        target_.toggleRecording();
        break;
      case SDLK_s:
        target_.saveShot();
        break;
      case SDLK_i:
        inspecting_ = !inspecting_;
        pointerMoved_ = true;
        break;
      default:
        break;
    }
  }

  void press(int windowX, int windowY) {
    const float x = geometry_.toScreenX(static_cast<float>(windowX));
    const float y = geometry_.toScreenY(static_cast<float>(windowY));
    const screen::Touch down = target_.screen().reach(x, y);
    pressedButton_.reset();
    adPress_ = AdPress::None;
    if (down.result == screen::TouchResult::UnderAd) {
      adPress_ = down.onAdClose ? AdPress::Close : AdPress::Body;
    } else if (down.tapped()) {
      pressedButton_ = down.button->weak_from_this();
    }
  }

  // A press counts where it ends on what it started on, as on a touch screen.
  void release(int windowX, int windowY) {
    const float x = geometry_.toScreenX(static_cast<float>(windowX));
    const float y = geometry_.toScreenY(static_cast<float>(windowY));
    const AdPress adPress = std::exchange(adPress_, AdPress::None);
    const std::shared_ptr<engine::Object> pressed = std::exchange(pressedButton_, {}).lock();
    if (adPress != AdPress::None) {
      const screen::Touch up = target_.screen().reach(x, y);
      if (up.result != screen::TouchResult::UnderAd) return;
      if (adPress == AdPress::Close && up.onAdClose) target_.tapAdClose();
      if (adPress == AdPress::Body && !up.onAdClose) target_.tapAd();
      return;
    }
    if (pressed) target_.touch(x, y, pressed.get());
  }

  // From now on, draws with the resources of a changed content.
  void drawWith(std::unique_ptr<render::Resources> resources) {
    framesBefore_ += drawing_->framesDrawn();
    drawing_->renderer().contextClosing();
    drawing_ = std::make_unique<FrameDrawing>(std::move(resources));
    drawing_->renderer().contextReady();
  }

  // The overlay follows the target's notice and, while the inspector is shown, the point under
  // the pointer: inspected again when the pointer moves, and a few times a second as the app
  // changes. The notice goes at the top; the inspection away from the pointer, at the bottom
  // unless the pointer is in the lower half. The texts are copied only when they change.
  void followOverlay() {
    bool changed = false;
    if (const std::string_view notice = target_.notice(); notice != notice_) {
      notice_ = notice;
      changed = true;
    }
    if (!inspecting_) {
      changed = changed || !inspection_.empty();
      inspection_.clear();
      overlay_.outline.reset();
    } else if (pointerMoved_ || ++framesSinceInspection_ >= kFramesPerInspection) {
      const bool moved = std::exchange(pointerMoved_, false);
      framesSinceInspection_ = 0;
      const PointInspection seen =
          target_.inspect(geometry_.toScreenX(static_cast<float>(pointerX_)),
                          geometry_.toScreenY(static_cast<float>(pointerY_)));
      changed = changed || moved || seen.text != inspection_;
      inspection_ = seen.text;
      overlay_.outline.reset();
      if (seen.rect) {
        const screen::ScreenRect& r = *seen.rect;
        const auto x = [this](float v) {
          return static_cast<int>(std::lround(geometry_.toWindowX(v)));
        };
        const auto y = [this](float v) {
          return static_cast<int>(std::lround(geometry_.toWindowY(v)));
        };
        overlay_.outline = render::PixelRect{x(r.x), y(r.y), x(r.x + r.width) - x(r.x),
                                             y(r.y + r.height) - y(r.y)};
      }
    }
    if (!changed) return;
    const bool inspectionOnTop = pointerY_ > geometry_.height / 2;
    overlay_.top = notice_;
    overlay_.bottom.clear();
    if (inspection_.empty()) return;
    if (!inspectionOnTop) {
      overlay_.bottom = inspection_;
    } else {
      overlay_.top += (overlay_.top.empty() ? "" : "\n\n") + inspection_;
    }
  }

  // Draws the frame and shows it, unless the window shows it already.
  void draw() {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window_.get(), &width, &height);
    const bool drawn = drawing_->drawIfChanged(
        target_.runtime(), *extras_,
        screen::Viewport{options_.screenWidth, options_.screenHeight, geometry_.scale,
                         geometry_.originX, geometry_.originY, width, height},
        kFrameColor, render::Target{width, height, false}, overlay_);
    if (!drawn) return;
    SDL_GL_SwapWindow(window_.get());
    target_.shown(framesBefore_ + drawing_->framesDrawn());
  }

  // The title names the scene on screen, the state of the app and of a recording, and the keys.
  void followScene() {
    const std::string& scene = target_.runtime().activeSceneName();
    const bool recording = target_.recording();
    if (titled_ && scene == shownScene_ && paused_ == shownPaused_ &&
        recording == shownRecording_) {
      return;
    }
    titled_ = true;
    shownScene_ = scene;
    shownPaused_ = paused_;
    shownRecording_ = recording;
    std::string title = options_.title;
    if (!scene.empty()) title += " - " + scene;
    if (paused_) title += " - paused";
    if (recording) title += " - recording";
    title += "   [R record  P pause  N next frame  S screenshot  I inspect  Esc back]";
    SDL_SetWindowTitle(window_.get(), title.c_str());
  }

  PreviewTarget& target_;
  const WindowOptions& options_;
  WindowGeometry geometry_;
  std::unique_ptr<FrameDrawing> drawing_;
  WindowPtr window_;
  GlContextPtr context_;
  const Extras* extras_ = nullptr;
  std::weak_ptr<engine::Object> pressedButton_;
  AdPress adPress_ = AdPress::None;
  std::string shownScene_;
  bool titled_ = false;
  bool shownPaused_ = false;
  bool shownRecording_ = false;
  bool paused_ = false;
  bool step_ = false;
  bool closed_ = false;
  // The inspector and the overlay.
  static constexpr int kFramesPerInspection = 15;
  ToolOverlay overlay_;
  std::string notice_;
  std::string inspection_;
  bool inspecting_ = false;
  bool pointerMoved_ = false;
  int pointerX_ = 0;
  int pointerY_ = 0;
  int framesSinceInspection_ = 0;
  std::uint64_t framesBefore_ = 0;
};

}  // namespace

WindowGeometry windowGeometry(const WindowOptions& options) {
  WindowGeometry g;
  g.scale = options.scale > 0.0f ? options.scale : 1.0f;
  const int screenWidth = static_cast<int>(std::lround(options.screenWidth * g.scale));
  const int screenHeight = static_cast<int>(std::lround(options.screenHeight * g.scale));
  g.originX = kFrameSide;
  g.originY = kFrameTopBottom;
  g.width = screenWidth + 2 * kFrameSide;
  g.height = screenHeight + 2 * kFrameTopBottom;
  return g;
}

float fittingScale(int screenHeight) {
  if (screenHeight <= 0) return kUsualWindowScale;
  return std::min(kUsualWindowScale, kTallestWindowScreen / static_cast<float>(screenHeight));
}

int runWindow(PreviewTarget& target, const WindowOptions& options) {
  if (options.screenWidth <= 0 || options.screenHeight <= 0) {
    std::fprintf(stderr, "preview: the screen size must be positive, not %dx%d\n",
                 options.screenWidth, options.screenHeight);
    return 1;
  }
  // The window's context comes from EGL, as on the phone, rather than from GLX.
  SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, "1", SDL_HINT_DEFAULT);
  // The click that focuses the window is a tap as well.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  try {
    VideoSubsystem video;
    PreviewWindow window(target, options);
    window.run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "preview: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace preview
