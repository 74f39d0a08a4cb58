#include "world/world.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <thread>

#include "ads/all_ads.h"
#include "config/atad_gm.h"
#include "engine/check.h"
#include "engine/event.h"
#include "host/desktop_device.h"
#include "host/sim_ad_sdk.h"
#include "world/content_check.h"
#include "world/trace_kinds.h"

namespace cli {

namespace {

std::filesystem::path makeTemporaryDevice() {
  std::random_device seed;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto path = std::filesystem::temp_directory_path() /
                ("companion-device-" + std::to_string(seed()) + std::to_string(seed()));
    if (std::filesystem::create_directory(path)) return path;
  }
  throw std::runtime_error("cannot make a temporary device folder");
}

std::string defaultTimeAnswer(int day) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "2026-06-%02dT12:00:00Z", day);
  return buffer;
}

// The scenario's clock: the running process's time on top of all the time that passed before it,
// with processes and without. Every part of the world reads it.
struct ScenarioClock final : host::Clock {
  double offset = 0.0;
  const engine::Runtime* runtime = nullptr;
  host::Moment now() const override { return {offset, runtime ? runtime->time() : 0.0}; }
};

// Writes the app's reward events into the journal, as the first of their subscribers.
struct RewardWatch {
  host::Journal* journal = nullptr;
  void Ok() { journal->record("reward", "ok"); }
  void No() { journal->record("reward", "no"); }
};

}  // namespace

struct World::Impl {
  explicit Impl(WorldOptions o)
      : options(std::move(o)),
        temporary(options.data.empty()),
        deviceFolder(temporary ? makeTemporaryDevice() : options.data),
        device(setup(), clock),
        ads(clock, &device.journal()),
        scenes(options.scenes ? options.scenes : std::make_shared<AppScenes>(options.content)) {
    // Scenes are read before the app runs, so that no scene load waits for the disk.
    scenes->library.preload();
    watch.journal = &device.journal();
    device.journal().keepLast(options.keptEntries);
    // On the simulated network the device's date is the scenario's; on the real one it is the
    // machine's, as a phone's is, unless the script sets it.
    if (!options.realHttp) device.android().settings().utcDayOfMonth = deviceDay;
    device.screen().setAds(&ads);
    applyNetwork();
    leaveWatch = device.journal().addListener([this](const host::JournalEntry& e) {
      if (runtime) noteLeave(e);
    });
  }

  ~Impl() {
    stop();
    device.screen().setAds(nullptr);
    if (temporary) {
      // A save still queued would put its file back into the folder after its removal.
      device.finishSaves();
      std::error_code ignored;
      std::filesystem::remove_all(deviceFolder, ignored);
    }
  }

  host::DeviceSetup setup() {
    std::filesystem::create_directories(deviceFolder);
    host::DeviceSetup s;
    s.deviceFolder = deviceFolder.string();
    s.assetsFolder = (options.content / "assets").string();
    s.android.applicationIdentifier = std::string(app::atad_gm::App_identifier);
    s.android.productName = std::string(app::atad_gm::Product_name);
    s.android.pluginClassName = std::string(app::atad_gm::Plugin_class);
    if (options.realHttp) {
      s.network = host::DeviceNetwork::Real;
      s.realHttp = options.realHttp;
    }
    return s;
  }

  double now() const { return clock.seconds(); }

  void applyNetwork() {
    device.setOnline(online);
    if (host::SimulatedHttp* http = device.simulatedHttp()) {
      const std::string timeAddress =
          "http://" + std::string(app::atad_gm::Time_service_host) + "/";
      http->route(timeAddress, timeAnswer);
      http->route(std::string(app::atad_gm::Probe_url), probeAnswer);
    }
    // With no network the ad network cannot fill either; its own settings come back with it.
    for (auto kind : {platform::AdKind::Interstitial, platform::AdKind::Rewarded}) {
      const auto& want = adLoads[kind == platform::AdKind::Interstitial ? 0 : 1];
      if (online && want.outcome == host::AdFillSetting::Outcome::Fill) {
        ads.setFill(kind, want.seconds);
      } else {
        ads.setLoadFailure(kind, want.seconds);
      }
    }
  }

  engine::RuntimeConfig nextProcess() {
    engine::RuntimeConfig config;
    config.platform =
        options.editor ? engine::RuntimePlatform::Editor : engine::RuntimePlatform::Android;
    config.seed = options.seed + processes++;
    return config;
  }

  engine::Expected<void> start() {
    if (runtime) return engine::Unexpected{engine::Error{"the app is already running"}};
    processScenes = scenes;
    owned = std::make_unique<engine::Runtime>(processScenes->library, nextProcess());
    TRY(host(*owned));
    const std::size_t logged = runtime->log().lines().size();
    if (!runtime->boot()) {
      const auto& lines = runtime->log().lines();
      engine::Error error{lines.size() > logged ? lines.back() : "the first scene failed"};
      stop();
      return engine::Unexpected{std::move(error)};
    }
    hosted();
    return {};
  }

  engine::Expected<void> host(engine::Runtime& process) {
    if (runtime && runtime != &process) {
      return engine::Unexpected{engine::Error{"the app is already running"}};
    }
    runtime = &process;
    if (!processScenes) processScenes = scenes;
    runtime->log().keepLast(options.keptEntries);
    clock.runtime = runtime;
    // The device begins every frame, and polls the ad network as it does.
    if (auto attached = device.attach(*runtime, &ads, &ads); !attached) {
      stop();
      return attached;
    }
    ads.attach(*runtime, host::SimulatedAdSdk::Delivery::ByHost);
    device.screen().showApp(runtime);
    overlayWatch = ads::AllAds::observeOverlay(*runtime, [this](bool shown) {
      device.journal().record("overlay", shown ? "shown" : "hidden");
    });
    return {};
  }

  void hosted() {
    if (ads::AllAds* manager = ads::AllAds::Instance(*runtime)) {
      rewardOk = manager->RewardCallBackOk.connect(engine::Callback::bind<&RewardWatch::Ok>(watch));
      rewardNo = manager->RewardCallBackNo.connect(engine::Callback::bind<&RewardWatch::No>(watch));
    }
  }

  // An activity started or a URI opened leaves the app for another, whichever Java side (the
  // simulated Android's or the stand-ins') recorded it. The trace's line and the app's call wait
  // for the frame's end: a journal listener must not write into the journal.
  void noteLeave(const host::JournalEntry& e) {
    if (leftFor || leaving || (e.kind != "intent" && e.kind != "uri")) return;
    // A chooser's line names the intent chosen for, and the chooser by its title.
    const char* field = e.kind == "intent" ? "action" : "uri";
    for (auto& [name, value] : traceFields(e.kind, e.detail)) {
      if (name == field && !leaving) leaving = std::move(value);
      if (name == "chooser") leaving = "android.intent.action.CHOOSER";
    }
    if (!leaving) leaving = e.kind == "intent" ? "an activity" : "a URI";
  }

  void takeFocusIfLeft() {
    if (!leaving || !runtime) return;
    device.journal().record("focus", "lost to " + host::Journal::quote(*leaving));
    runtime->setFocus(false);
    leftFor = std::move(leaving);
    leaving.reset();
  }

  void focusReturned() {
    takeFocusIfLeft();
    leftFor.reset();
    returnAt.reset();
  }

  // Before a frame: the user who said they would come back by now does.
  void returnIfDue() {
    if (!returnAt || !runtime || now() + host::kInstantTolerance < *returnAt) return;
    focusReturned();
    device.journal().record("focus", "gained");
    runtime->setFocus(true);
  }

  void beforeFrame() {
    takeFocusIfLeft();
    returnIfDue();
  }

  void stop() {
    leaving.reset();
    leftFor.reset();
    returnAt.reset();
    if (!runtime) return;
    // A save still on its way is reported while the process can still log it.
    device.settleSaves();
    clock.offset += runtime->time();
    clock.runtime = nullptr;
    device.screen().showApp(nullptr);
    runtime = nullptr;
    owned.reset();
    processScenes.reset();
  }

  // On virtual time (`realTime` false) the frame loop runs far ahead of the disk: a frame waits
  // for the saves queued before it, so that a failed save reaches the log in the next frame, in
  // every run alike. In real time the saves stay off the frame thread and a failure is logged at
  // the first frame after the disk answered.
  void frame(double seconds, bool realTime) {
    if (!runtime) {
      clock.offset += seconds;
      return;
    }
    if (!realTime) device.finishSaves();
    // A hosted process's frames are its maker's to run.
    ENGINE_CHECK(owned, "the world steps only its own app process");
    beforeFrame();
    runtime->frame(seconds);
    takeFocusIfLeft();
    if (!afterFrame.empty()) afterFrame.raise();
    if (runtime && runtime->quitRequested()) stop();
  }

  void wait(double seconds) {
    const int fps = runtime ? std::max(1, runtime->frameRate()) : 60;
    const double step = 1.0 / fps;
    const auto frames = static_cast<long long>(std::ceil(seconds / step - 1e-6));
    for (long long i = 0; i < frames && !stopSignal(); ++i) {
      // Without an app, virtual time leaps to the end; paced time goes frame by frame, so that
      // a stop signal is read as often as with one.
      if (!runtime && !options.paced) {
        clock.offset += static_cast<double>(frames - i) * step;
        return;
      }
      keepPace(step);
      frame(step, /*realTime=*/false);
    }
  }

  int stopSignal() const { return options.stopSignal ? *options.stopSignal : 0; }

  // With a paced world: sleeps until the wall clock has reached the scenario time `ahead`
  // seconds from now, so that a frame polls what came in during it. A world that fell behind (a
  // slow frame) catches up without sleeping.
  void keepPace(double ahead) {
    if (!options.paced) return;
    using std::chrono::steady_clock;
    const auto at = [](double s) {
      return std::chrono::duration_cast<steady_clock::duration>(std::chrono::duration<double>(s));
    };
    if (!paceStart) paceStart = steady_clock::now() - at(now());
    std::this_thread::sleep_until(*paceStart + at(now() + ahead));
  }

  ScenarioClock clock;
  WorldOptions options;
  bool temporary;
  std::filesystem::path deviceFolder;
  host::DesktopDevice device;
  host::SimulatedAdSdk ads;
  std::shared_ptr<AppScenes> scenes;
  // The scenes of the running process, which it keeps while it runs.
  std::shared_ptr<AppScenes> processScenes;
  RewardWatch watch;
  std::unique_ptr<host::JavaSide> javaSide;
  // The running process: the world's own (`owned`), or one it hosts for its maker.
  std::unique_ptr<engine::Runtime> owned;
  engine::Runtime* runtime = nullptr;
  engine::Connection rewardOk;
  engine::Connection rewardNo;
  engine::Connection overlayWatch;
  std::uint64_t processes = 0;
  engine::Signal<> afterFrame;
  // The wall-clock time of the scenario's start, for a paced world; set by its first wait.
  std::optional<std::chrono::steady_clock::time_point> paceStart;
  // The app left for another: what it left for, once its frame ended (`leftFor`), or still to be
  // delivered (`leaving`); and when the user comes back on their own.
  engine::Connection leaveWatch;
  std::optional<std::string> leaving;
  std::optional<std::string> leftFor;
  std::optional<double> returnAt;

  bool online = true;
  host::SimulatedAnswer timeAnswer = host::SimulatedAnswer::success(defaultTimeAnswer(15));
  host::SimulatedAnswer probeAnswer = host::SimulatedAnswer::withStatus(200, "<html></html>");
  int deviceDay = 15;
  host::AdFillSetting adLoads[2];
};

World::World(WorldOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
World::~World() = default;

host::Journal& World::journal() {
  return impl_->device.journal();
}
host::DesktopDevice& World::device() {
  return impl_->device;
}
host::SimulatedAdSdk& World::ads() {
  return impl_->ads;
}
const std::filesystem::path& World::content() const {
  return impl_->options.content;
}
std::uint64_t World::seed() const {
  return impl_->options.seed;
}
const std::filesystem::path& World::dataFolder() const {
  return impl_->deviceFolder;
}

void World::setNetwork(bool online) {
  impl_->online = online;
  impl_->applyNetwork();
}
void World::setTimeService(host::SimulatedAnswer answer) {
  impl_->timeAnswer = std::move(answer);
  impl_->applyNetwork();
}
void World::setProbe(host::SimulatedAnswer answer) {
  impl_->probeAnswer = std::move(answer);
  impl_->applyNetwork();
}
void World::setDeviceDay(int day) {
  impl_->deviceDay = day;
  impl_->device.android().settings().utcDayOfMonth = day;
}
void World::setAdLoads(platform::AdKind kind, host::AdFillSetting::Outcome outcome,
                       double seconds) {
  auto& s = impl_->adLoads[kind == platform::AdKind::Interstitial ? 0 : 1];
  s.outcome = outcome;
  s.seconds = seconds;
  impl_->applyNetwork();
}
void World::setAdInit(double seconds) {
  impl_->ads.setInitDelay(seconds);
}
void World::setPackageInstalled(const std::string& package, host::PackageInstalled installed) {
  auto& packages = impl_->device.android().settings().installedPackages;
  if (installed == host::PackageInstalled::Yes) {
    packages.emplace(package, package + ".MainActivity");
  } else {
    packages.erase(package);
  }
}
void World::setPluginPresent(bool present) {
  impl_->device.android().settings().pluginPresent = present;
}
void World::setScreen(int width, int height, platform::ScreenRect safeArea) {
  impl_->device.screen().setSize(width, height);
  impl_->device.screen().setSafeArea(safeArea);
}

void World::setScenes(std::shared_ptr<AppScenes> scenes) {
  impl_->scenes = std::move(scenes);
}

void World::setJavaSide(std::unique_ptr<host::JavaSide> side) {
  impl_->device.setJavaSide(side.get());
  impl_->javaSide = std::move(side);
}

engine::Expected<void> World::start() {
  return impl_->start();
}
void World::stop() {
  impl_->stop();
}
void World::settleSaves() {
  impl_->device.settleSaves();
}
bool World::running() const {
  return impl_->runtime != nullptr;
}
engine::Runtime* World::runtime() {
  return impl_->runtime;
}
void World::wait(double seconds) {
  impl_->wait(seconds);
}
void World::frame(double seconds) {
  impl_->frame(seconds, /*realTime=*/true);
}
double World::now() const {
  return impl_->now();
}
int World::stopSignal() const {
  return impl_->stopSignal();
}

engine::Connection World::addAfterFrameHook(std::function<void()> hook) {
  return impl_->afterFrame.connect(std::move(hook));
}

std::optional<std::string> World::leftFor() const {
  return impl_->leftFor ? impl_->leftFor : impl_->leaving;
}
void World::focusReturned() {
  impl_->focusReturned();
}
void World::returnAfter(double seconds) {
  impl_->returnAt = impl_->now() + seconds;
}

engine::SceneLibrary& World::scenes() {
  return impl_->scenes->library;
}
engine::RuntimeConfig World::nextProcess() {
  return impl_->nextProcess();
}
engine::Expected<void> World::host(engine::Runtime& runtime) {
  return impl_->host(runtime);
}
void World::hosted() {
  impl_->hosted();
}
void World::beforeHostedFrame() {
  impl_->device.finishSaves();
  impl_->beforeFrame();
}
void World::afterHostedFrame() {
  impl_->takeFocusIfLeft();
  impl_->afterFrame.raise();
}
void World::release() {
  impl_->stop();
}

}  // namespace cli
