#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "engine/scene_data.h"
#include "host/desktop_storage.h"
#include "host/journal.h"
#include "host/sim_ad_sdk.h"
#include "host/simulated_android.h"
#include "host/simulated_http.h"
#include "host/temp_folder.h"
#include "support/clocks.h"
#include "support/scene_folder.h"

namespace guidetest {

// One app process on the simulated Android host: scenes written inline, the simulated device,
// network and packed assets, real files in temporary folders, all on one virtual clock.
// Change `android` settings and `storage` before `boot`.
struct GuideHost {
  engine::ComponentRegistry registry;
  testsupport::SceneFolder scenes;
  hosttest::TempFolder data;    // the persistent data folder
  hosttest::TempFolder assets;  // the packed assets
  testsupport::RuntimeClock clock;
  host::Journal journal{clock};
  host::SimulatedAndroid android{androidSettings(), &journal};
  host::SimulatedHttp http{assets.path(), clock, &journal};
  host::SimulatedAdSdk adSdk{clock, &journal};
  std::unique_ptr<host::DesktopStorage> storage =
      std::make_unique<host::DesktopStorage>(data.path(), assets.path(), &journal);
  std::vector<engine::Connection> provided;
  std::unique_ptr<engine::SceneLibrary> library;
  std::unique_ptr<engine::Runtime> runtime;
  engine::Connection httpPoll;

  GuideHost();
  static host::AndroidSettings androidSettings();

  // Starts the process in `scene` on the given platform.
  engine::Runtime& boot(const std::string& scene,
                        engine::RuntimePlatform platform = engine::RuntimePlatform::Android);
  engine::Runtime& operator*() { return *runtime; }
  engine::Runtime* operator->() { return runtime.get(); }

  // Runs frames until the ad manager has a rewarded ad ready (or a minute has passed).
  bool waitForRewardedAd();
  // The number of ad trigger calls counted by the ad manager.
  int adTriggers();

  // The debug-log lines of the guide's components written since the last `markLog` (since the
  // start before any); the other components' lines are left out.
  void markLog() { logMark = runtime->log().lines().size(); }
  std::vector<std::string> newLogLines() const;
  std::size_t logMark = 0;

  // The component of type T on the object at `path`, or nullptr.
  template <class T>
  T* component(const std::string& path) {
    auto* o = runtime->find(path);
    return o ? o->component<T>() : nullptr;
  }
};

}  // namespace guidetest
