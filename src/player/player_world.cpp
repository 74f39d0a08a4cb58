/*
 * Connects a script's actions to an app process that runs inside the simulated world. PlayerInputs
 * turns each action into a call on the Java player, and PlayerHost serves the process from the
 * world: its screen, Java side, resources and surface. A touch uses both: PlayerInputs leaves the
 * aim with the host, the player delivers the finger, the host's touch() stores what the world's
 * screen answered, and takeTouch() hands that back. So aimNextTouch() has to come before the
 * player's touch, and takeTouch() after it.
 */
#include "player/player_world.h"
#include "host/folder_assets.h"

#include <cmath>

#include "host/desktop_device.h"
#include "phone/offscreen_surface.h"
#include "world/back_key.h"

namespace player {

namespace {

// The density of the simulated phone's screen (a 420 dpi display); the app lays out in pixels.
constexpr float kDensity = 2.625f;

// The window the activity would measure on the simulated phone: its size, and its safe area as
// the insets that the system's bars and the cutout take from each edge.
JavaPlayer::Window windowOf(const host::SimulatedScreen& screen) {
  // The safe area is measured from the lower-left corner, so its y is the bottom inset and the top
  // one is what remains. With a height of 2400, y 60 and a safe height of 2250, the bottom inset
  // is 60 and the top inset 90.
  const platform::ScreenRect safe = screen.safeArea();
  JavaPlayer::Window w;
  w.width = screen.width();
  w.height = screen.height();
  w.density = kDensity;
  w.insetLeft = static_cast<int>(std::lround(safe.x));
  w.insetBottom = static_cast<int>(std::lround(safe.y));
  w.insetRight = static_cast<int>(std::lround(w.width - safe.x - safe.width));
  w.insetTop = static_cast<int>(std::lround(w.height - safe.y - safe.height));
  return w;
}

}  // namespace

void PlayerHost::aimNextTouch(const engine::Object* aim) {
  aim_ = aim;
  // Drops an earlier result, so a touch that never reaches the host cannot report the last one's.
  touched_.reset();
}

std::optional<screen::Touch> PlayerHost::takeTouch() {
  aim_ = nullptr;
  return std::exchange(touched_, std::nullopt);
}

engine::Expected<void> PlayerHost::attach(engine::Runtime& runtime, phone::ProcessBasics basics) {
  // Checked before the world changes, so a refused process leaves its screen and view_ as they
  // were.
  if (basics.dataFolder != world_.device().dataFolder()) {
    return engine::Unexpected{engine::Error{"the app's data folder " + basics.dataFolder +
                                            " is not the device's, " +
                                            world_.device().dataFolder()}};
  }
  world_.setScreen(basics.screen.width(), basics.screen.height(), basics.screen.safeArea());
  view_ = &basics.view;
  auto side = TRY(jni::StandInAndroid::over(
      basics.java, jars_, world_.device().android().settings(), world_.journal()));
  world_.setJavaSide(std::move(side));
  return world_.host(runtime);
}

void PlayerHost::detach() {
  view_ = nullptr;
  world_.release();
}

engine::Expected<std::unique_ptr<render::Resources>> PlayerHost::drawingResources() {
  return render::Resources::fromContent(host::FolderAssets(world_.content().string()));
}

engine::Expected<std::unique_ptr<phone::DrawingSurface>> PlayerHost::makeSurface() {
  return std::unique_ptr<phone::DrawingSurface>(TRY(phone::OffscreenSurface::create()));
}

void PlayerHost::drawOver(screen::AppDrawing& drawing) {
  if (overlay_) overlay_(drawing);
}

void PlayerHost::touch(engine::Runtime&, const phone::PhoneScreen&, float x, float y) {
  touched_ = world_.device().screen().touch(x, y, aim_);
}

void PlayerHost::back(engine::Runtime&) {
  cli::pressBack(world_);
}

void PlayerHost::focus(bool gained) {
  cli::recordFocus(world_, gained);
}

engine::Expected<void> PlayerInputs::start() {
  if (world_.running()) return engine::Unexpected{engine::Error{"the app is already running"}};
  const JavaPlayer::Window window = windowOf(world_.device().screen());
  const std::string refused = java_.create(world_.device().dataFolder(), window);
  if (!refused.empty()) return engine::Unexpected{engine::Error{refused}};
  if (drawing_ == Drawing::Offscreen) {
    const std::string noSurface = java_.showSurface(window.width, window.height);
    if (!noSurface.empty()) return engine::Unexpected{engine::Error{noSurface}};
  }
  return {};
}

void PlayerInputs::stop() {
  if (world_.running()) java_.destroy();
}

void PlayerInputs::wait(double seconds) {
  engine::Runtime* runtime = world_.runtime();
  if (!runtime) {
    world_.wait(seconds);
    return;
  }
  // As the world counts the frames of a wait.
  const double step = 1.0 / std::max(1, runtime->frameRate());
  // The small subtraction absorbs floating-point error, which could otherwise turn exactly 6
  // frames into 7. A real fraction still rounds up: 0.11 s at 60 frames per second is 6.6, so 7
  // frames.
  const auto frames = static_cast<int>(std::ceil(seconds / step - 1e-6));
  const int ran = java_.frames(frames);
  // If the app quit after 45 of 60 frames, the other 15 pass in the world alone.
  if (ran < frames && !world_.running()) world_.wait(static_cast<double>(frames - ran) * step);
}

void PlayerInputs::back() {
  java_.back();
}

void PlayerInputs::focus(bool gained) {
  java_.focus(gained);
}

screen::Touch PlayerInputs::touch(float x, float y, const engine::Object* aim) {
  host_.aimNextTouch(aim);
  java_.touch(x, y);
  return host_.takeTouch().value_or(screen::Touch{});
}

}  // namespace player
