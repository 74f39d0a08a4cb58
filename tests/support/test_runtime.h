#pragma once

#include <memory>
#include <string>

#include "engine/runtime.h"
#include "support/scene_folder.h"

namespace testsupport {

// A runtime over a temporary scene folder, for tests that build their scenes inline. Register
// component types on `registry` before `start`.
struct TestRuntime {
  engine::ComponentRegistry registry;
  SceneFolder scenes;
  std::unique_ptr<engine::SceneLibrary> library;
  std::unique_ptr<engine::Runtime> runtime;

  engine::Runtime& start(const std::string& firstScene,
                         engine::RuntimeConfig config = engine::RuntimeConfig{}) {
    library = std::make_unique<engine::SceneLibrary>(scenes.path(), registry);
    runtime = std::make_unique<engine::Runtime>(*library, config);
    runtime->boot(firstScene);
    return *runtime;
  }
  engine::Runtime& operator*() { return *runtime; }
  engine::Runtime* operator->() { return runtime.get(); }
};

}  // namespace testsupport
