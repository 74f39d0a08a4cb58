#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/all_ads.h"
#include "ads/register.h"
#include "app/register.h"
#include "config/atad_gm.h"
#include "engine/runtime.h"
#include "host/file_preferences.h"
#include "host/journal.h"
#include "host/recording_push_sdk.h"
#include "host/screen/simulated_screen.h"
#include "host/sim_ad_sdk.h"
#include "host/simulated_android.h"
#include "host/simulated_http.h"
#include "host/temp_folder.h"
#include "platform/ad_sdk.h"
#include "platform/device.h"
#include "platform/http.h"
#include "platform/java_bridge.h"
#include "platform/preferences.h"
#include "platform/push_sdk.h"
#include "platform/screen.h"
#include "support/clocks.h"
#include "support/test_runtime.h"

namespace apptest {

// The first scene as the app ships it, reduced to what the start-up needs: the ad manager (with
// its overlay, the first child of its first child) and the loading screen with its camera.
inline const char* const kLoadingScene = R"([
  {"name": "Camera", "camera": {"background": "#000000ff"}},
  {"name": "Ads", "components": [{"type": "AllAds"}],
   "children": [{"name": "Canvas", "children": [{"name": "Overlay", "active": false}]}]},
  {"name": "Loader", "components": [{"type": "Loading", "fields": {"cam": "Camera"}}]}])";

// The address the ad manager asks for the date.
inline std::string timeServiceUrl() {
  return "http://" + std::string(app::atad_gm::Time_service_host) + "/";
}

// One simulated phone with every service the app uses, on which app processes are started one
// after the other. The stored preferences live in a file and so outlive each process; the
// simulated network, screen and ad network keep their settings.
class Phone {
 public:
  Phone() {
    app::registerTypes(world.registry);
    ads::registerTypes(world.registry);
    world.scenes.scene("Loading", kLoadingScene);
    world.scenes.scene("GdprUpdated", "[]");
    world.scenes.scene("RobloxGuide0", "[]");
    world.scenes.scene("NoInternet", "[]");
    world.scenes.first("Loading");
    http.route(timeServiceUrl(), host::SimulatedAnswer::success("2024-05-07T10:00:00Z"));
  }

  // A new app process, its services provided, not booted yet. Ends the previous process.
  engine::Runtime& create(engine::RuntimePlatform platform = engine::RuntimePlatform::Android,
                          std::uint64_t seed = 1) {
    world.runtime.reset();
    prefs = std::make_unique<host::FilePreferences>(folder.file("prefs.json"), &journal);
    world.library = std::make_unique<engine::SceneLibrary>(world.scenes.path(), world.registry);
    world.runtime =
        std::make_unique<engine::Runtime>(*world.library, engine::RuntimeConfig{platform, seed});
    engine::Runtime& rt = *world.runtime;
    auto& services = rt.services();
    provided.clear();
    provided.push_back(services.provide<platform::Preferences>(*prefs));
    provided.push_back(services.provide<platform::HttpClient>(http));
    provided.push_back(services.provide<platform::PushSdk>(push));
    provided.push_back(services.provide<platform::Screen>(screen));
    provided.push_back(services.provide<platform::Device>(android));
    provided.push_back(services.provide<platform::JavaBridge>(android));
    provided.push_back(services.provide<platform::AdSdk>(adSdk));
    clock.follow(rt);
    httpPoll = rt.addFrameHook([this] { http.poll(); });
    adSdk.attach(rt);
    sceneLog =
        rt.addSceneListener([this](const std::string& scene) { journal.record("scene", scene); });
    return rt;
  }
  // A new app process started in `scene`.
  engine::Runtime& start(const std::string& scene = "Loading",
                         engine::RuntimePlatform platform = engine::RuntimePlatform::Android,
                         std::uint64_t seed = 1) {
    engine::Runtime& rt = create(platform, seed);
    rt.boot(scene);
    return rt;
  }

  engine::Runtime& rt() { return *world.runtime; }
  ads::AllAds* ads() { return ads::AllAds::Instance(rt()); }
  // The details of the journal's entries of one kind, in order.
  std::vector<std::string> details(std::string_view kind) const {
    std::vector<std::string> out;
    for (const auto& entry : journal.ofKind(kind))
      out.push_back(entry.detail);
    return out;
  }
  // Runs frames until `condition` holds or `seconds` have passed; answers whether it held.
  template <class F>
  bool runUntil(F condition, double seconds) {
    const double end = rt().time() + seconds;
    while (!condition() && rt().time() < end)
      rt().frame(1.0 / 60.0);
    return condition();
  }

  hosttest::TempFolder folder;
  testsupport::RuntimeClock clock;
  host::Journal journal{clock};
  host::SimulatedHttp http{folder.path(), clock, &journal};
  host::RecordingPushSdk push{&journal};
  host::SimulatedScreen screen;
  host::SimulatedAndroid android{host::AndroidSettings{}, &journal};
  host::SimulatedAdSdk adSdk{clock, &journal};
  std::unique_ptr<host::FilePreferences> prefs;
  engine::Connection httpPoll;
  engine::Connection sceneLog;
  std::vector<engine::Connection> provided;
  // Last, so that each process ends before the services it uses.
  testsupport::TestRuntime world;
};

}  // namespace apptest
