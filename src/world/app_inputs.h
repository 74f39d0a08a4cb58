#pragma once

#include "engine/expected.h"
#include "screen/touch.h"

namespace engine {
class Object;
}

namespace cli {

class World;

// How a script's actions on the app process reach it: the world's own process, which the world
// steps itself, or a process that a phone's entry makes and its Java side drives, call by call
// (the Java player's). Either way the world writes the trace.
class AppInputs {
 public:
  virtual ~AppInputs() = default;
  // Launches the app; the reason when its first scene fails.
  virtual engine::Expected<void> start() = 0;
  virtual void stop() = 0;
  // Lets `seconds` of app time pass, in frames of the app's rate (time passes with no app too).
  virtual void wait(double seconds) = 0;
  virtual void back() = 0;
  virtual void focus(bool gained) = 0;
  // A finger lifted at (x, y), in pixels from the screen's top-left corner; with `aim`, a button,
  // only that button may take it (see SimulatedScreen::touch). Answers what it did.
  virtual screen::Touch touch(float x, float y, const engine::Object* aim) = 0;
};

// The world's own process, stepped by the world.
class WorldInputs final : public AppInputs {
 public:
  explicit WorldInputs(World& world) : world_(world) {}

  engine::Expected<void> start() override;
  void stop() override;
  void wait(double seconds) override;
  void back() override;
  void focus(bool gained) override;
  screen::Touch touch(float x, float y, const engine::Object* aim) override;

 private:
  World& world_;
};

// The journal's line of a focus change, as the script says it: "focus gained" or "focus lost".
void recordFocus(World& world, bool gained);

}  // namespace cli
