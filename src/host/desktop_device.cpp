#include "host/desktop_device.h"

#include <filesystem>
#include <string_view>

#include "engine/paths.h"
#include "engine/runtime.h"
#include "platform/ad_sdk.h"

namespace host {

// Lives in the runtime's process-wide state and so goes with the runtime: from then on the
// journal's clock no longer reads it.
struct DesktopDevice::RuntimeLink {
  DesktopDevice* device = nullptr;
  const engine::Runtime* runtime = nullptr;
  ~RuntimeLink() {
    // A device attached to a later runtime since then keeps that one.
    if (device && device->runtime_ == runtime) device->runtime_ = nullptr;
  }
};

DesktopDevice::DesktopDevice(DeviceSetup setup)
    : setup_(std::move(setup)),
      dataFolder_(engine::joinPath(setup_.deviceFolder, "files")),
      preferencesPath_(engine::joinPath(setup_.deviceFolder, "prefs.json")),
      android_(setup_.android, &journal_) {
  std::error_code ignored;
  std::filesystem::create_directories(dataFolder_, ignored);
  if (setup_.network == DeviceNetwork::Simulated) {
    simulatedHttp_ = std::make_unique<SimulatedHttp>(setup_.assetsFolder, &journal_);
  }
}

DesktopDevice::~DesktopDevice() = default;

double DesktopDevice::now() const {
  return runtime_ ? runtime_->time() : lastRuntimeTime_;
}

platform::HttpClient& DesktopDevice::http() {
  if (simulatedHttp_) return *simulatedHttp_;
  return *curlHttp_;
}

void DesktopDevice::setOnline(bool online) {
  android_.settings().reachability = online ? platform::NetworkReachability::ReachableViaLocalArea
                                            : platform::NetworkReachability::NotReachable;
  if (simulatedHttp_) simulatedHttp_->setOnline(online);
}

void DesktopDevice::attach(engine::Runtime& runtime, platform::AdSdk* ads) {
  engine::Runtime* rt = &runtime;
  runtime_ = rt;
  lastRuntimeTime_ = rt->time();
  RuntimeLink& link = runtime.global<RuntimeLink>();
  link.device = this;
  link.runtime = rt;
  journal_.setClock([this] { return now(); });
  runtime.addFrameHook([this, rt] { lastRuntimeTime_ = rt->time(); });
  runtime.log().addListener(
      [this](std::string_view line) { journal_.record("log", std::string(line)); });
  runtime.addSceneListener([this](const std::string& scene) { journal_.record("scene", scene); });
  runtime.addQuitListener([this] { journal_.record("quit", ""); });

  android_.startProcess();
  curlHttp_.reset();
  preferences_.reset();  // the last process's saves land before this one reads the file
  preferences_ = std::make_unique<FilePreferences>(preferencesPath_, &journal_);
  preferences_->setSaveQueue(&saves_);
  runtime.addFrameHook([this] { preferences_->poll(); });
  // The preferences and the network outlive the runtime; once it is gone, a failed save has no
  // log to go to and the network's clock stands at the runtime's last frame.
  preferences_->setLog([this](std::string_view line) {
    if (runtime_) runtime_->log().write(line);
  });
  storage_ = std::make_unique<DesktopStorage>(dataFolder_, setup_.assetsFolder, &journal_);
  push_ = std::make_unique<RecordingPushSdk>(&journal_);
  if (simulatedHttp_) {
    simulatedHttp_->setClock([this] { return now(); });
    SimulatedHttp* http = simulatedHttp_.get();
    runtime.addFrameHook([http] { http->poll(); });
  } else {
    CurlHttpOptions options = setup_.curl;
    options.packedAssetsFolder = setup_.assetsFolder;
    curlHttp_ = std::make_unique<CurlHttpClient>(options, &journal_);
    CurlHttpClient* http = curlHttp_.get();
    runtime.addFrameHook([http] { http->poll(); });
  }

  auto& services = runtime.services();
  services.provide<platform::Preferences>(*preferences_);
  services.provide<platform::Storage>(*storage_);
  services.provide<platform::HttpClient>(http());
  services.provide<platform::JavaBridge>(android_);
  services.provide<platform::Device>(android_);
  services.provide<platform::Screen>(screen_);
  services.provide<platform::PushSdk>(*push_);
  if (ads) services.provide<platform::AdSdk>(*ads);
}

}  // namespace host
