/*
 * Sets up a process for the guide tests on simulated device, network, ads and storage. The
 * constructor registers the component types and the time answer, boot builds a runtime and
 * provides the services to it, and the remaining methods read or advance that runtime, so they
 * need boot to have run.
 */
#include "guide_host.h"

#include "ads/all_ads.h"
#include "ads/register.h"
#include "config/atad_gm.h"
#include "engagement/register.h"
#include "guide/register.h"

namespace guidetest {

host::AndroidSettings GuideHost::androidSettings() {
  host::AndroidSettings settings;
  settings.pluginClassName = std::string(app::atad_gm::Plugin_class);
  return settings;
}

GuideHost::GuideHost() {
  guide::registerTypes(registry);
  ads::registerTypes(registry);
  engagement::registerTypes(registry);
  // The time service answers with a date; the ad manager picks the day's units from it.
  http.route("http://" + std::string(app::atad_gm::Time_service_host),
             host::SimulatedAnswer::success("2024-05-17T10:00:00Z"));
}

engine::Runtime& GuideHost::boot(const std::string& scene, engine::RuntimePlatform platform) {
  library = std::make_unique<engine::SceneLibrary>(scenes.path(), registry);
  runtime = std::make_unique<engine::Runtime>(*library, engine::RuntimeConfig{platform, 1});
  clock.follow(*runtime);
  httpPoll = runtime->addFrameHook([this] { http.poll(); });
  adSdk.attach(*runtime);
  auto& services = runtime->services();
  // On a second boot this drops connections whose runtime has already been replaced; a connection
  // may outlive its services.
  provided.clear();
  provided.push_back(services.provide<platform::JavaBridge>(android));
  provided.push_back(services.provide<platform::Device>(android));
  provided.push_back(services.provide<platform::HttpClient>(http));
  provided.push_back(services.provide<platform::Storage>(*storage));
  provided.push_back(services.provide<platform::AdSdk>(adSdk));
  // Comes last, so that components starting with the scene already find the services provided
  // above.
  runtime->boot(scene);
  return *runtime;
}

bool GuideHost::waitForRewardedAd() {
  // At most 3600 frames of 1/60 s, one virtual minute. The manager is looked up again before each
  // frame because it may not exist yet.
  for (int i = 0; i < 60 * 60; ++i) {
    auto* ads = ads::AllAds::Instance(*runtime);
    if (ads && ads->IsRewardedVidAvaliable()) return true;
    runtime->frame(1.0 / 60);
  }
  return false;
}

std::vector<std::string> GuideHost::newLogLines() const {
  std::vector<std::string> out;
  const auto& lines = runtime->log().lines();
  for (std::size_t i = logMark; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Component errors read "<object path>: <Type>: ..."; the launch failure and the plugin's
    // own line start with their text.
    for (const char* mark :
         {"RobloxGuideContoller: ", "RobloxFinal: ", "ModInstaller: ", "plugin instance error"}) {
      // Accepts a mark at the start or after ": ", as in "Guide: RobloxFinal: ...". The break
      // keeps a line that fits two marks from being listed twice.
      if (line.rfind(mark, 0) == 0 || line.find(std::string(": ") + mark) != std::string::npos) {
        out.push_back(line);
        break;
      }
    }
  }
  return out;
}

int GuideHost::adTriggers() {
  auto* ads = ads::AllAds::Instance(*runtime);
  // -1 means there is no ad manager, which differs from one that has counted 0 triggers.
  return ads ? ads->actionCounter() : -1;
}

}  // namespace guidetest
