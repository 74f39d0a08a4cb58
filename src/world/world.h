#pragma once

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/expected.h"
#include "engine/runtime.h"
#include "host/curl_http_client.h"
#include "host/journal.h"
#include "host/sim_ad_sdk.h"
#include "host/simulated_android.h"
#include "host/simulated_http.h"
#include "platform/ad_sdk.h"
#include "platform/screen.h"

namespace host {
class DesktopDevice;
class JavaSide;
class SimulatedAdSdk;
}  // namespace host

namespace cli {

struct AppScenes;

struct WorldOptions {
  // The app's content: scenes/, assets/ (the packed assets) and pictures/.
  std::filesystem::path content;
  // The device's data (preferences and persistent data folder); empty for a fresh temporary
  // device that is removed with the world.
  std::filesystem::path data;
  bool editor = false;
  std::uint64_t seed = 1;
  // The journal and each process's debug log keep at least this many of their last entries (at
  // most twice as many), for readers after the fact; the runner and the preview print each entry
  // as it comes, so a long run stays the same size.
  std::size_t keptEntries = 1000;
  // The real network's client of each process; the simulated network when empty. The world's
  // settings of the simulated network then do nothing.
  host::RealHttpFactory realHttp;
  // Whether `wait` keeps pace with the wall clock: a frame ends no earlier in real time than in
  // app time, counted from the first wait, so that answers from the real network come at the
  // app time they would on a phone. Frames keep their length; the trace keeps app time.
  bool paced = false;
  // The scenes of `content`, when the content check has read them already; the world reads
  // them when null.
  std::shared_ptr<AppScenes> scenes;
  // A signal's number once one asks the run to end (a signal handler writes it; 0 until then),
  // or null when nothing can. A wait reads it before each frame and ends as soon as it is set.
  const volatile std::sig_atomic_t* stopSignal = nullptr;
};

// The whole simulated world of one device: its services, the network it sees, the ad network,
// and the app process running on it. A process can be stopped and started again on the same
// device; the scenario clock runs on across processes.
class World {
 public:
  explicit World(WorldOptions options);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  host::Journal& journal();
  host::DesktopDevice& device();
  host::SimulatedAdSdk& ads();
  const std::filesystem::path& content() const;
  // The seed of the app processes' random draws (each process of the world takes the next one).
  std::uint64_t seed() const;
  // The device's data folder: the one given, or the temporary one made for this world.
  const std::filesystem::path& dataFolder() const;

  // --- Settings of the simulated world; they take effect at once. ---
  void setNetwork(bool online);
  // What the time service and the connectivity probe answer, and after how long (the network's
  // latency when the answer has none).
  void setTimeService(host::SimulatedAnswer answer);
  void setProbe(host::SimulatedAnswer answer);
  void setDeviceDay(int day);
  void setAdLoads(platform::AdKind kind, host::AdFillSetting::Outcome outcome, double seconds);
  void setAdInit(double seconds);
  void setPackageInstalled(const std::string& package, host::PackageInstalled installed);
  void setPluginPresent(bool present);
  void setScreen(int width, int height, platform::ScreenRect safeArea);
  // The scenes of the app's processes from the next start on (a changed content, checked); the
  // running process keeps the scenes it was started on until it ends.
  void setScenes(std::shared_ptr<AppScenes> scenes);
  // The device's Java classes from the next start on, instead of the simulated Android's; the
  // world keeps the side until it ends.
  void setJavaSide(std::unique_ptr<host::JavaSide> side);

  // --- The app process. ---
  // Launches the app; the reason when it is running already or its first scene fails.
  engine::Expected<void> start();
  // Ends the app process once the saves it made are on disk, their failures logged.
  void stop();
  // Waits for the saves the app made so far and logs their failures now, e.g. before a run ends
  // with the app still running.
  void settleSaves();
  bool running() const;
  // The running process, or nullptr.
  engine::Runtime* runtime();
  // Runs the app's frame loop for `seconds` of app time (time passes also with no app running).
  // The time is virtual (kept in pace with the wall clock when the options say so): each frame
  // first waits for the file saves queued before it, so a failed save is logged in the frame
  // after the one that made it. A stop signal ends the wait early, before the next frame.
  void wait(double seconds);
  // One frame of `seconds`, for a real-time host: file saves go on beside it.
  void frame(double seconds);
  // Scenario seconds since the world was made.
  double now() const;
  // The signal that asked the run to end (WorldOptions::stopSignal), or 0.
  int stopSignal() const;
  // Called after every frame of the app, for as long as the connection stands.
  engine::Connection addAfterFrameHook(std::function<void()> hook);

  // --- Other apps. An activity the app starts (the share chooser, the game client) or a URI it
  // opens (the store page) takes the focus, as on a phone: at the end of that frame (or before
  // the next one, for a tap between frames) the trace says `focus lost to "WHAT"` (the intent's
  // action, or the URI) and the app hears of it at the start of the next frame. ---
  // What the user went to, while the app is left for another app; nothing while it has focus.
  std::optional<std::string> leftFor() const;
  // The focus came back (the trace and the app hear of it from the caller); a leave that the
  // app has not heard of yet is delivered first.
  void focusReturned();
  // The user comes back on their own `seconds` from now: at the first frame at or after then,
  // the trace says `focus gained` and the app hears of it in that frame.
  void returnAfter(double seconds);

  // --- An app process made outside the world (a phone's entry, see phone/host.h), which the
  // world hosts as it hosts its own: the same services, screen, ad network and journal. ---
  // The scenes of the content, over every type of the app.
  engine::SceneLibrary& scenes();
  // The configuration of the world's next app process: each takes the next seed.
  engine::RuntimeConfig nextProcess();
  // Hosts `runtime`, made from nextProcess() over scenes(), whose first scene has not loaded;
  // the reason when the app is running already.
  engine::Expected<void> host(engine::Runtime& runtime);
  // Its first scene has loaded.
  void hosted();
  // Around each of its frames, which its maker runs: the saves queued before the frame land
  // first (as in wait()), and the frame's hook runs after.
  void beforeHostedFrame();
  void afterHostedFrame();
  // Lets go of it as stop() ends the world's own process, before its maker destroys it.
  void release();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace cli
