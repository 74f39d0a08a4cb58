#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ads/all_ads.h"
#include "ads/fake_device.h"
#include "ads/fake_http.h"
#include "ads/register.h"
#include "config/atad_gm.h"
#include "engine/runtime.h"
#include "host/journal.h"
#include "host/sim_ad_sdk.h"
#include "support/clocks.h"
#include "support/scene_folder.h"

namespace adstest {

// The loading scene as far as ads go: the manager with its overlay (first child of its first
// child, hidden) and the network panel.
inline const char* kLoadingScene = R"([
  {"name": "Ads", "components": [{"type": "AllAds", "fields": {"Network_error": "NetworkPanel"}}],
   "children": [{"name": "AdCanvas", "children": [{"name": "Overlay", "active": false}]}]},
  {"name": "NetworkPanel", "active": false}
])";

// One app process with the ad manager in its first scene, the simulated ad network, a scripted
// time service and a device, all on one virtual clock.
class AdsTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  AdsTest() {
    ads::registerTypes(registry);
    scenes.scene("Loading", kLoadingScene);
    scenes.scene("Other", R"([{"name": "Page"}])");
    scenes.first("Loading");
    // The time service answers with the 17th at once unless a test says otherwise.
    http.answer(platform::HttpResult::Success, "2024-05-17T08:30:00Z", 0.2);
  }

  void boot(const char* scene = "Loading") {
    library = std::make_unique<engine::SceneLibrary>(scenes.path(), registry);
    runtime = std::make_unique<engine::Runtime>(*library);
    provided.clear();
    provided.push_back(runtime->services().provide<platform::HttpClient>(http));
    provided.push_back(runtime->services().provide<platform::Device>(device));
    provided.push_back(runtime->services().provide<platform::AdSdk>(sdk));
    clock.follow(*runtime);
    sdk.attach(*runtime);
    overlayWatch = ads::AllAds::observeOverlay(
        *runtime, [this](bool shown) { journal.record("overlay", shown ? "shown" : "hidden"); });
    ASSERT_TRUE(runtime->boot(scene));
  }

  // Boots and runs until the ads are set up (the SDK fills every load at once by default).
  void bootUntilSetUp() {
    sdk.setFill(platform::AdKind::Interstitial, 0.0);
    sdk.setFill(platform::AdKind::Rewarded, 0.0);
    boot();
    run(2.0);
    ASSERT_TRUE(ads().Ads_initialization_done);
  }

  void run(double seconds) { runtime->runFor(seconds); }
  ads::AllAds& ads() { return *ads::AllAds::Instance(*runtime); }
  engine::Object& overlay() { return *runtime->find("Ads/AdCanvas/Overlay"); }
  double now() const { return clock.seconds(); }

  std::size_t logCount(const std::string& line) const {
    const auto& lines = runtime->log().lines();
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
  }
  std::vector<host::JournalEntry> entries(const std::string& kind,
                                          const std::string& detail) const {
    std::vector<host::JournalEntry> out;
    for (const auto& e : journal.ofKind(kind)) {
      if (e.detail == detail) out.push_back(e);
    }
    return out;
  }
  static std::string unit(platform::AdKind kind, int dayIndex) {
    return std::string(kind == platform::AdKind::Interstitial ? app::atad_gm::Lv_inter_ids[dayIndex]
                                                              : app::atad_gm::Lv_rwd_ids[dayIndex]);
  }

  // Declared before the runtime, so that they outlive it.
  engine::ComponentRegistry registry;
  testsupport::SceneFolder scenes;
  testsupport::RuntimeClock clock;
  host::Journal journal{clock};
  host::SimulatedAdSdk sdk{clock, &journal};
  FakeDevice device;
  FakeHttp http{[this] { return runtime ? runtime->time() : 0.0; }};
  std::vector<engine::Connection> provided;
  engine::Connection overlayWatch;
  std::unique_ptr<engine::SceneLibrary> library;
  std::unique_ptr<engine::Runtime> runtime;
};

}  // namespace adstest
