#pragma once

#include <functional>
#include <optional>

#include "desktop_java/stand_in_android.h"
#include "phone/host.h"
#include "player/java_player.h"
#include "world/app_inputs.h"
#include "world/world.h"

namespace player {

// The simulated world as the host of the phone entry's app process. It gives each process the
// world's device, ad network and screen, with the Java side of the stand-ins of Android's classes
// over the entry's own bridge (each process in a class loader of its own, as StandInAndroid
// does), and sets the simulated screen to what the activity measured. The screen decides where a
// finger lands (an ad over the app takes it). The app draws into an offscreen surface, as the
// desktop has no native window, with the world's font and pictures; over the app's screen it
// draws what it is told to (the world's extras, for the screenshots).
class PlayerHost final : public phone::Host {
 public:
  // `world` outlives this.
  PlayerHost(cli::World& world, jni::StandInJars jars) : world_(world), jars_(std::move(jars)) {}

  // The next touch may press only `aim` (a button), as a script's tap aimed at it; what it did
  // is kept for takeTouch().
  void aimNextTouch(const engine::Object* aim);
  // What the touch since aimNextTouch did, or nothing when none reached the app's screen.
  std::optional<screen::Touch> takeTouch();

  engine::SceneLibrary& scenes() override { return world_.scenes(); }
  engine::RuntimeConfig nextProcess() override { return world_.nextProcess(); }
  engine::Expected<void> attach(engine::Runtime& runtime, phone::ProcessBasics basics) override;
  void started(engine::Runtime&) override { world_.hosted(); }
  void beforeFrame() override { world_.beforeHostedFrame(); }
  void afterFrame() override { world_.afterHostedFrame(); }
  void touch(engine::Runtime& runtime, const phone::PhoneScreen& window, float x, float y) override;
  void back(engine::Runtime& runtime) override;
  void focus(bool gained) override;
  void detach() override;
  engine::Expected<std::unique_ptr<render::Resources>> drawingResources() override;
  engine::Expected<std::unique_ptr<phone::DrawingSurface>> makeSurface() override;
  void drawOver(screen::AppDrawing& drawing) override;

  // What is drawn over the app's screen from now on; none when empty.
  using Overlay = std::function<void(screen::AppDrawing&)>;
  void setOverlay(Overlay overlay) { overlay_ = std::move(overlay); }
  // The app's screen on its surface while a process runs, nullptr otherwise.
  phone::AppView* view() const { return view_; }

 private:
  cli::World& world_;
  jni::StandInJars jars_;
  phone::AppView* view_ = nullptr;
  Overlay overlay_;
  const engine::Object* aim_ = nullptr;
  std::optional<screen::Touch> touched_;
};

// Whether the player hands the app a surface to draw into (as an activity does once it created the
// app), or leaves it without one, drawing nothing.
enum class Drawing { None, Offscreen };

// A script's actions on the app, made through the Java player as the activity's calls. A wait is
// frames of its virtual display; when the app quits during one, the rest of the time passes
// without an app, as in the world's own runs.
class PlayerInputs final : public cli::AppInputs {
 public:
  // All three outlive this.
  PlayerInputs(cli::World& world, JavaPlayer& java, PlayerHost& host,
               Drawing drawing = Drawing::None)
      : world_(world), java_(java), host_(host), drawing_(drawing) {}

  engine::Expected<void> start() override;
  void stop() override;
  void wait(double seconds) override;
  void back() override;
  void focus(bool gained) override;
  screen::Touch touch(float x, float y, const engine::Object* aim) override;

 private:
  cli::World& world_;
  JavaPlayer& java_;
  PlayerHost& host_;
  Drawing drawing_;
};

}  // namespace player
