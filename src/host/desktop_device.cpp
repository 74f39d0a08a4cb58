/*
 * Models one phone on which app processes run one after another. The constructor sets up what
 * lasts across processes: the folders, the journal, the Android side and, when chosen, the
 * simulated network. attach then builds the services of one process, provides them to the runtime
 * and keeps the resulting connections in runtimeLinks_, so that clearing that list withdraws them
 * together. After that the device takes part in each frame through beginFrame, which relies on the
 * services attach has made.
 */
#include "host/desktop_device.h"

#include <filesystem>
#include <string_view>

#include "engine/check.h"
#include "engine/paths.h"
#include "engine/runtime.h"
#include "platform/ad_sdk.h"

namespace host {

// The setup is moved into setup_ first, so the later initialisers read setup_ and not the emptied
// parameter. The journal comes before the Android side, which is given its address.
DesktopDevice::DesktopDevice(DeviceSetup setup, const Clock& clock)
    : setup_(std::move(setup)),
      dataFolder_(engine::joinPath(setup_.deviceFolder, "files")),
      preferencesPath_(engine::joinPath(setup_.deviceFolder, "prefs.json")),
      journal_(clock),
      android_(setup_.android, &journal_) {
  std::error_code ignored;
  std::filesystem::create_directories(dataFolder_, ignored);
  if (setup_.network == DeviceNetwork::Simulated) {
    simulatedHttp_ = std::make_unique<SimulatedHttp>(setup_.assetsFolder, clock, &journal_);
  } else {
    // Checked here because attach calls realHttp without testing it.
    ENGINE_CHECK(setup_.realHttp != nullptr, "a device on the real network needs its realHttp");
  }
}

DesktopDevice::~DesktopDevice() = default;

// With the real network there is a client to return only after attach has made one.
platform::HttpClient& DesktopDevice::http() {
  if (simulatedHttp_) return *simulatedHttp_;
  return *curlHttp_;
}

void DesktopDevice::setOnline(bool online) {
  android_.settings().reachability = online ? platform::NetworkReachability::ReachableViaLocalArea
                                            : platform::NetworkReachability::NotReachable;
  // With the real network only the reachability that the app reads changes; its requests are not
  // stopped here.
  if (simulatedHttp_) simulatedHttp_->setOnline(online);
}

void DesktopDevice::settleSaves() {
  // Draining first lets the queued writes finish and note their failures, so the poll that follows
  // finds them all. Before the first attach there are no preferences to poll.
  saves_.drain();
  if (preferences_) preferences_->poll();
}

void DesktopDevice::beginFrame() {
  preferences_->poll();
  if (simulatedHttp_) {
    simulatedHttp_->poll();
  } else {
    curlHttp_->poll();
  }
  if (alsoPolled_) alsoPolled_->poll();
}

engine::Expected<void> DesktopDevice::attach(engine::Runtime& runtime, platform::AdSdk* ads,
                                             FramePolled* alsoPolled) {
  // The network client comes first: a process that cannot have one does not start.
  curlHttp_.reset();
  // Should the factory fail, TRY returns from here, before runtime_ and the links are touched.
  if (!simulatedHttp_) {
    CurlHttpOptions options = setup_.curl;
    options.packedAssetsFolder = setup_.assetsFolder;
    curlHttp_ = TRY(setup_.realHttp(options, &journal_));
  }
  runtime_ = &runtime;
  alsoPolled_ = alsoPolled;
  // The previous process's connections go before the preferences, storage and push SDK they refer
  // to are replaced below.
  runtimeLinks_.clear();
  runtimeLinks_.push_back(runtime.addEndListener([this] { runtime_ = nullptr; }));
  runtimeLinks_.push_back(runtime.log().addListener(
      [this](std::string_view line) { journal_.record("log", std::string(line)); }));
  runtimeLinks_.push_back(runtime.addSceneListener(
      [this](const std::string& scene) { journal_.record("scene", scene); }));
  runtimeLinks_.push_back(runtime.addQuitListener([this] { journal_.record("quit", ""); }));

  android_.startProcess();
  // The Android side starts its process in either case; a separate Java side only takes its place
  // as the bridge.
  platform::JavaBridge& java = javaSide_ ? javaSide_->startProcess() : android_;
  preferences_.reset();  // the last process's saves land before this one reads the file
  preferences_ = std::make_unique<FilePreferences>(preferencesPath_, &journal_);
  preferences_->setSaveQueue(&saves_);
  // The preferences outlive the runtime; once it is gone, a failed save has no log to go to.
  preferences_->setLog([this](std::string_view line) {
    // Lines kept while the file was loading arrive during setLog itself, so runtime_ and the log
    // listener must already be in place for them to reach the log and the journal.
    if (runtime_) runtime_->log().write(line);
  });
  storage_ = std::make_unique<DesktopStorage>(dataFolder_, setup_.assetsFolder, &journal_);
  push_ = std::make_unique<RecordingPushSdk>(&journal_);
  // beginFrame uses the preferences and the network client without a null test, so both must exist
  // by now.
  runtimeLinks_.push_back(runtime.setFrameHost(*this));

  auto& services = runtime.services();
  runtimeLinks_.push_back(services.provide<platform::Preferences>(*preferences_));
  runtimeLinks_.push_back(services.provide<platform::Storage>(*storage_));
  runtimeLinks_.push_back(services.provide<platform::HttpClient>(http()));
  runtimeLinks_.push_back(services.provide<platform::JavaBridge>(java));
  runtimeLinks_.push_back(services.provide<platform::Device>(android_));
  runtimeLinks_.push_back(services.provide<platform::Screen>(screen_));
  runtimeLinks_.push_back(services.provide<platform::PushSdk>(*push_));
  if (ads) runtimeLinks_.push_back(services.provide<platform::AdSdk>(*ads));
  return {};
}

}  // namespace host
