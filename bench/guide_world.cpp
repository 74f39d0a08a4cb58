#include "guide_world.h"

#include <stdexcept>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/runtime.h"
#include "world/world.h"

namespace bench {

namespace {

// The components whose update() the frame calls: enabled, on a shown object, of a type with an
// update() of its own (the frame skips the others, so a bare loop must not count them).
int updatingComponentsBelow(const engine::Object& object) {
  if (!object.isVisible()) return 0;
  int live = 0;
  for (const auto& component : object.components()) {
    if (component->enabled() && component->type().updates()) ++live;
  }
  for (std::size_t i = 0; i < object.childCount(); ++i)
    live += updatingComponentsBelow(*object.child(i));
  return live;
}

}  // namespace

std::unique_ptr<cli::World> worldOnAGuideTip(const std::filesystem::path& content) {
  cli::WorldOptions options;
  options.content = content;
  auto world = std::make_unique<cli::World>(options);
  if (auto started = world->start(); !started) {
    throw std::runtime_error("the app did not start: " + started.error().message);
  }
  world->wait(5);
  engine::Object* consent = world->runtime()->find(kConsentButton);
  if (!consent || !world->runtime()->tap(*consent)) {
    throw std::runtime_error(std::string("no consent button at ") + kConsentButton);
  }
  world->wait(15);
  if (!world->runtime() || world->runtime()->activeSceneName() != kGuideScene) {
    throw std::runtime_error(std::string("the app is not on ") + kGuideScene +
                             " after the consent");
  }
  return world;
}

int updatingComponents(const engine::Runtime& runtime) {
  int live = 0;
  for (const auto& root : runtime.roots())
    live += updatingComponentsBelow(*root);
  return live;
}

}  // namespace bench
