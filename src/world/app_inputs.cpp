#include "world/app_inputs.h"

#include "host/desktop_device.h"
#include "world/back_key.h"
#include "world/world.h"

namespace cli {

engine::Expected<void> WorldInputs::start() {
  return world_.start();
}

void WorldInputs::stop() {
  world_.stop();
}

void WorldInputs::wait(double seconds) {
  world_.wait(seconds);
}

void WorldInputs::back() {
  pressBack(world_);
}

void WorldInputs::focus(bool gained) {
  recordFocus(world_, gained);
  if (engine::Runtime* runtime = world_.runtime()) runtime->setFocus(gained);
}

screen::Touch WorldInputs::touch(float x, float y, const engine::Object* aim) {
  return world_.device().screen().touch(x, y, aim);
}

void recordFocus(World& world, bool gained) {
  // Focus that comes back ends the stay in another app, whoever gave it back.
  if (gained) world.focusReturned();
  world.journal().record("focus", gained ? "gained" : "lost");
}

}  // namespace cli
