#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/connection.h"
#include "engine/runtime.h"
#include "host/clock.h"
#include "host/curl_http_client.h"
#include "host/desktop_storage.h"
#include "host/file_preferences.h"
#include "host/frame_polled.h"
#include "host/java_side.h"
#include "host/journal.h"
#include "host/recording_push_sdk.h"
#include "host/save_queue.h"
#include "host/screen/simulated_screen.h"
#include "host/simulated_android.h"
#include "host/simulated_http.h"

namespace platform {
class AdSdk;
}

namespace host {

enum class DeviceNetwork { Simulated, Real };

struct DeviceSetup {
  // The device's own folder for this app: the persistent data folder is its "files" subfolder
  // (created when missing) and the preferences live beside it in "prefs.json", so that no file
  // the app writes can take the preferences' place.
  std::string deviceFolder;
  // The packed assets of the app.
  std::string assetsFolder;
  AndroidSettings android;
  // The simulated network on the world's clock, or real HTTP through libcurl.
  DeviceNetwork network = DeviceNetwork::Simulated;
  CurlHttpOptions curl;  // for the real network; its packed-assets folder is `assetsFolder`
  // Makes the real network's client for each process; required with the real network. It is
  // makeCurlHttpClient (library companion_curl_http), or the same loaded from a module: only a
  // binary that sets it loads curl.
  RealHttpFactory realHttp;
};

// One simulated phone with the app installed: its folders, Android side, screen and network,
// and the journal of everything the app sends out. `attach` starts an app process on it.
class DesktopDevice final : public engine::FrameHost {
 public:
  // The journal and the simulated network read `clock`, which outlives the device.
  DesktopDevice(DeviceSetup setup, const Clock& clock);
  ~DesktopDevice();
  DesktopDevice(const DesktopDevice&) = delete;
  DesktopDevice& operator=(const DesktopDevice&) = delete;

  // Starts an app process on this device in `runtime`: makes the per-process services afresh
  // (the preferences read again from their file, a new network client and push SDK), provides
  // every platform service to the runtime (the ad SDK too when given), and records scene changes
  // ("scene"), debug-log lines ("log") and quit ("quit"). Failed saves and network completions are
  // delivered as the device begins each frame. The device lets go of the runtime when the runtime
  // ends; the runtime's hooks into the device and the services it provided are withdrawn when the
  // device goes or attaches the next runtime. Attach the next runtime only after the previous one
  // is gone. `alsoPolled` (the simulated ad network, say) is polled as the device begins each
  // frame, after its own services; it must outlive the runtime. When the real network's client
  // cannot be made, nothing is attached and the reason is returned: the process cannot start.
  engine::Expected<void> attach(engine::Runtime& runtime, platform::AdSdk* ads = nullptr,
                                FramePolled* alsoPolled = nullptr);

  // Whether an app process is running on the device (its runtime is alive).
  bool attached() const { return runtime_ != nullptr; }
  // Waits until every file save given so far is on disk, e.g. before the device's folder goes.
  // With none queued it costs one atomic load, so a frame loop on virtual time may call it before
  // every frame.
  void finishSaves() { saves_.drain(); }
  // Waits for the saves given so far and hands their failures to the app's log now rather than
  // at the next frame: before the app process ends, so that none is dropped.
  void settleSaves();

  // The device's network state: the reachability the app reads and the simulated network.
  void setOnline(bool online);
  // The Java classes of the processes attached from now on: the simulated Android's when null.
  // The side must outlive their runtimes.
  void setJavaSide(JavaSide* side) { javaSide_ = side; }

  Journal& journal() { return journal_; }
  SimulatedAndroid& android() { return android_; }
  SimulatedScreen& screen() { return screen_; }
  // The services of the current process; valid after `attach`.
  FilePreferences& preferences() { return *preferences_; }
  DesktopStorage& storage() { return *storage_; }
  RecordingPushSdk& push() { return *push_; }
  platform::HttpClient& http();
  // The simulated network's script; it lasts across processes. Null with the real network.
  SimulatedHttp* simulatedHttp() { return simulatedHttp_.get(); }
  PolledHttpClient* curlHttp() { return curlHttp_.get(); }

  const std::string& dataFolder() const { return dataFolder_; }
  const std::string& preferencesPath() const { return preferencesPath_; }
  const std::string& assetsFolder() const { return setup_.assetsFolder; }

 private:
  // The device's part of a frame, one direct call: failed saves reach the log, finished requests
  // are delivered, then whatever else is polled with it.
  void beginFrame() override;

  DeviceSetup setup_;
  engine::Runtime* runtime_ = nullptr;
  FramePolled* alsoPolled_ = nullptr;
  std::string dataFolder_;
  std::string preferencesPath_;
  Journal journal_;
  SimulatedAndroid android_;
  JavaSide* javaSide_ = nullptr;
  SimulatedScreen screen_;
  std::unique_ptr<SimulatedHttp> simulatedHttp_;

  // Preference files are written here, off the frame loop; it outlives the preferences.
  SaveQueue saves_;
  std::unique_ptr<FilePreferences> preferences_;
  std::unique_ptr<DesktopStorage> storage_;
  std::unique_ptr<RecordingPushSdk> push_;
  std::unique_ptr<PolledHttpClient> curlHttp_;

  // The attached runtime's hooks and listeners into this device and the services provided to it;
  // last, so that they go first.
  std::vector<engine::Connection> runtimeLinks_;
};

}  // namespace host
