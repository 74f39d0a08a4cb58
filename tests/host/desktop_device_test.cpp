/*
 * Runs an app process on a desktop device made of temporary folders and checks what the two share.
 * The fixture makes one device and then starts processes on it one after another: each start
 * builds a new scene library and runtime, points the shared clock at that runtime, attaches the
 * device and boots a scene. A small component fetches an address and notes the outcome in the
 * runtime, which is how the network tests see their result. What should last from one process to
 * the next, such as preferences, the journal and the online state, belongs to the device. A last
 * test, apart from the fixture, bounds how many entries the journal and the log keep.
 */
#include "host/desktop_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/runtime.h"
#include "loopback_server.h"
#include "platform/ad_sdk.h"
#include "support/clocks.h"
#include "support/scene_folder.h"
#include "temp_folder.h"

namespace {

using namespace std::chrono_literals;

// Kept as a global of the runtime, so a newly started process begins with an empty list and a test
// reads only what its current process fetched.
struct Fetched {
  std::vector<std::string> outcomes;
};

// Fetches its `url` when its scene starts and notes the outcome.
class Fetch : public engine::Component {
 public:
  // The field name has to match the key that fetchScene writes into the scene's JSON.
  static void describe(engine::TypeBuilder<Fetch>& t) { t.field("url", &Fetch::url); }
  std::string url;

 protected:
  void start() override { startRoutine(fetch(url)); }

 private:
  // Takes the address by value so that the coroutine owns its copy across the wait. The request is
  // a local of the coroutine too: destroying the component ends the routine and with it the
  // request, which the early-end test relies on.
  engine::Routine fetch(std::string address) {
    auto request = runtime().services().get<platform::HttpClient>().get(address);
    co_await engine::waitFor(*request);
    runtime().global<Fetched>().outcomes.push_back(
        std::string(platform::httpResultName(request->result())) + " " +
        request->text().value_or("<none>"));
  }
};

// One device and the app processes started on it.
struct DeviceFixture : ::testing::Test {
  // Declared first so that it stops after the device's HTTP client has closed its connections.
  std::optional<hosttest::LoopbackServer> server;
  hosttest::TempFolder deviceFolder;
  hosttest::TempFolder assets;
  testsupport::SceneFolder scenes;
  engine::ComponentRegistry registry;
  std::unique_ptr<engine::SceneLibrary> library;
  testsupport::RuntimeClock clock;
  // Members go in reverse order of declaration, so a runtime left at the end of a test is
  // destroyed first, then the device, then the clock that both were given.
  std::unique_ptr<host::DesktopDevice> device;
  std::unique_ptr<engine::Runtime> runtime;

  void SetUp() override {
    registry.add<Fetch>("Fetch");
    scenes.scene("Empty", "[]");
    scenes.first("Empty");
  }
  // Has to run before startApp, which uses the device without checking for it. The folders belong
  // to the fixture, so they outlast the device and its processes.
  void makeDevice(host::DeviceNetwork network) {
    host::DeviceSetup setup;
    setup.deviceFolder = deviceFolder.path();
    setup.assetsFolder = assets.path();
    setup.network = network;
    setup.curl.stallTimeoutSeconds = 5;
    setup.realHttp = host::makeCurlHttpClient;
    device = std::make_unique<host::DesktopDevice>(setup, clock);
  }
  // Writes the scene "Fetching" with one object carrying a Fetch. The address is pasted into the
  // JSON as it is, so it must hold no quote or backslash.
  void fetchScene(const std::string& url) {
    scenes.scene("Fetching", R"([{"name": "Fetcher", "components": [{"type": "Fetch",
        "fields": {"url": ")" + url +
                                 R"("}}]}])");
  }
  // Starts an app process on the device, ending the previous one.
  engine::Runtime& startApp(const std::string& scene, platform::AdSdk* ads = nullptr) {
    // The old process ends while its library still exists and before the next one attaches to the
    // same device. References obtained from the earlier runtime are dead from here on.
    runtime.reset();
    library = std::make_unique<engine::SceneLibrary>(scenes.path(), registry);
    runtime = std::make_unique<engine::Runtime>(*library);
    clock.follow(*runtime);
    const auto attached = device->attach(*runtime, ads);
    // EXPECT rather than ASSERT, because a fatal assertion can only return from a function without
    // a result.
    EXPECT_TRUE(attached) << attached.error().message;
    EXPECT_TRUE(runtime->boot(scene));
    return *runtime;
  }
  const std::vector<std::string>& outcomes() { return runtime->global<Fetched>().outcomes; }
  // Runs frames in real time until the fetch is noted or ten seconds have passed.
  bool runUntilFetched() {
    // The limit is in wall time, because a real server answers in wall time; the runtime's own
    // clock advances 1/60 s for a pause of about 1 ms and so runs far ahead.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (outcomes().empty() && std::chrono::steady_clock::now() < deadline) {
      runtime->frame(1.0 / 60);
      std::this_thread::sleep_for(1ms);
    }
    return !outcomes().empty();
  }
};

// A process whose network client cannot be made does not start: nothing of it is attached.
TEST_F(DeviceFixture, NoProcessIsAttachedWithoutItsNetworkClient) {
  host::DeviceSetup setup;
  setup.deviceFolder = deviceFolder.path();
  setup.assetsFolder = assets.path();
  setup.network = host::DeviceNetwork::Real;
  setup.realHttp = [](const host::CurlHttpOptions&,
                      host::Journal*) -> engine::Expected<std::unique_ptr<host::PolledHttpClient>> {
    return engine::Unexpected{engine::Error{"no thread for the transfers"}};
  };
  host::DesktopDevice offline(setup, clock);
  library = std::make_unique<engine::SceneLibrary>(scenes.path(), registry);
  runtime = std::make_unique<engine::Runtime>(*library);
  const auto attached = offline.attach(*runtime);
  ASSERT_FALSE(attached);
  EXPECT_EQ(attached.error().message, "no thread for the transfers");
  EXPECT_FALSE(offline.attached());
  EXPECT_EQ(runtime->services().find<platform::HttpClient>(), nullptr);
  // The runtime is a fixture member and would otherwise outlive the local device.
  runtime.reset();
}

TEST_F(DeviceFixture, ProvidesEveryServiceAndJournalsScenesLogLinesAndQuit) {
  makeDevice(host::DeviceNetwork::Simulated);
  // Does nothing and is never ready: the test only checks that the very object handed to attach is
  // the one the services give back. It is a local, so the runtime using it is reset before the
  // test ends.
  struct NoAds : platform::AdSdk {
    platform::SdkEvent<const platform::SdkConfiguration&> init;
    platform::AdEvents events_;
    platform::SdkEvent<const platform::SdkConfiguration&>& initialized() override { return init; }
    void setSdkKey(const std::string&) override {}
    void setUserId(const std::string&) override {}
    void initialize() override {}
    platform::AdEvents& events(platform::AdKind) override { return events_; }
    void load(platform::AdKind, const std::string&) override {}
    bool isReady(platform::AdKind, const std::string&) override { return false; }
    void show(platform::AdKind, const std::string&, const std::optional<std::string>&,
              const std::optional<std::string>&) override {}
  } ads;
  auto& rt = startApp("Empty", &ads);
  auto& services = rt.services();
  EXPECT_EQ(services.find<platform::Preferences>(), &device->preferences());
  EXPECT_EQ(services.find<platform::Storage>(), &device->storage());
  EXPECT_EQ(services.find<platform::HttpClient>(), device->simulatedHttp());
  EXPECT_NE(services.find<platform::JavaBridge>(), nullptr);
  EXPECT_NE(services.find<platform::Device>(), nullptr);
  EXPECT_NE(services.find<platform::Screen>(), nullptr);
  EXPECT_EQ(services.find<platform::PushSdk>(), &device->push());
  EXPECT_EQ(services.find<platform::AdSdk>(), &ads);
  EXPECT_EQ(services.get<platform::Storage>().dataFolder(), deviceFolder.file("files"));
  EXPECT_TRUE(std::filesystem::is_directory(deviceFolder.file("files")));

  rt.runFor(0.5);
  rt.log().write("hello from the app");
  rt.loadScene("Fetching");
  // The scene is written after its load was requested but before the frame that carries the load
  // out.
  fetchScene("https://probe.example/");
  rt.frame(0.5);
  rt.quit();

  std::vector<std::string> lines;
  for (const auto& e : device->journal().entries())
    lines.push_back(host::Journal::format(e));
  // Guards the indexing below. The quit is looked up from the back because the fetch may add
  // entries between the scene and the quit.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "0.000 scene Empty");
  EXPECT_EQ(lines[1], "0.500 log hello from the app");
  EXPECT_EQ(lines[2], "1.000 scene Fetching");
  EXPECT_EQ(lines.back(), "1.000 quit");

  // Between processes the world's clock stands at the last frame.
  runtime.reset();
  EXPECT_FALSE(device->attached());
  device->journal().record("note", "");
  EXPECT_DOUBLE_EQ(device->journal().entries().back().time, 1.0);
  // The services that outlive the process still work, on the same stopped clock.
  const auto request = device->http().get("https://probe.example/");
  // No process is running, so no frame polls the client and the test does it by hand.
  device->simulatedHttp()->poll();
  device->preferences().setInt("after", 1);
  EXPECT_EQ(device->preferences().getInt("after", 0), 1);
}

// Either of the device and its app process may go first; what remains goes on without reaching
// into the other (the address sanitizer stops any call into the one that is gone).
TEST_F(DeviceFixture, ARuntimeOutlivingItsDeviceRunsOnWithoutIt) {
  makeDevice(host::DeviceNetwork::Simulated);
  auto& rt = startApp("Empty");
  rt.frame(0.1);
  device.reset();
  // Its services, frame hooks, log, scene and quit listeners and its end listener went with the
  // device.
  EXPECT_EQ(rt.services().find<platform::Preferences>(), nullptr);
  EXPECT_EQ(rt.services().find<platform::Device>(), nullptr);
  // Each call touches a place where the device had been listening: the log line, the scene change
  // with its frame, and the quit.
  rt.log().write("nobody records this");
  rt.loadScene("Empty");
  rt.frame(0.1);
  rt.quit();
  EXPECT_EQ(rt.activeSceneName(), "Empty");
  runtime.reset();
}

TEST_F(DeviceFixture, SimulatedNetworkAnswersOnTheFrameClock) {
  makeDevice(host::DeviceNetwork::Simulated);
  device->simulatedHttp()->route("https://probe.example/",
                                 host::SimulatedAnswer::success("up").after(0.25));
  fetchScene("https://probe.example/");
  auto& rt = startApp("Fetching");
  rt.runFor(0.2);
  EXPECT_TRUE(outcomes().empty());
  rt.runFor(0.1);
  EXPECT_EQ(outcomes(), std::vector<std::string>{"success up"});
  const auto http = device->journal().ofKind("http");
  ASSERT_EQ(http.size(), 1u);
  EXPECT_EQ(http[0].detail, "GET https://probe.example/ -> success 200");
  // The answer is due at 0.25 s but is noticed only on a frame, so it may be up to one step of
  // 1/60 s late; 1e-9 absorbs the rounding of summed steps. That is why nothing is noted after 0.2
  // s and the outcome is there after 0.3 s.
  EXPECT_GE(http[0].time, 0.25);
  EXPECT_LT(http[0].time, 0.25 + 1.0 / 60 + 1e-9);

  // The running process sees the change at once, and the next one inherits it. The route set above
  // still stands, yet being offline wins and the fetch ends without a body.
  device->setOnline(false);
  EXPECT_EQ(rt.services().get<platform::Device>().internetReachability(),
            platform::NetworkReachability::NotReachable);
  startApp("Fetching").runFor(1.0);
  EXPECT_EQ(outcomes(), std::vector<std::string>{"connection-error <none>"});
}

TEST_F(DeviceFixture, PreferencesLastAcrossProcessesAndACorruptFileIsReported) {
  makeDevice(host::DeviceNetwork::Simulated);
  startApp("Empty").services().get<platform::Preferences>().setInt("GDPRKEYBEN", 1);
  auto& second = startApp("Empty");
  EXPECT_EQ(second.services().get<platform::Preferences>().getInt("GDPRKEYBEN", 0), 1);
  // Only the write is journalled; the second process's read adds no entry.
  EXPECT_EQ(device->journal().ofKind("pref").size(), 1u);

  runtime.reset();
  // JSON cut off after the key. The temporary stream closes at the end of the statement, so the
  // text is on disk before the next process starts.
  std::ofstream(device->preferencesPath()) << "{\"GDPRKEYBEN\": ";
  auto& third = startApp("Empty");
  // The default comes back instead of the earlier 1, so this start read the file again. The report
  // appears once in the new process's log and once in the device's journal.
  EXPECT_EQ(third.services().get<platform::Preferences>().getInt("GDPRKEYBEN", 0), 0);
  ASSERT_EQ(third.log().lines().size(), 1u);
  EXPECT_NE(third.log().lines()[0].find("prefs.json.corrupt-1"), std::string::npos);
  EXPECT_EQ(device->journal().ofKind("log").size(), 1u);
}

TEST_F(DeviceFixture, RealNetworkCompletesThroughTheFrameHook) {
  server.emplace();
  makeDevice(host::DeviceNetwork::Real);
  fetchScene(server->url("/ok"));
  startApp("Fetching");
  // Nothing here polls the client: the frames alone must bring the answer in.
  ASSERT_TRUE(runUntilFetched());
  EXPECT_EQ(outcomes(), std::vector<std::string>{"success hello"});
  EXPECT_EQ(device->journal().ofKind("http").size(), 1u);
}

TEST_F(DeviceFixture, RequestIsReleasedWhenItsRoutineEndsEarly) {
  server.emplace();
  makeDevice(host::DeviceNetwork::Real);
  fetchScene(server->url("/stall"));
  auto& rt = startApp("Fetching");
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  // Runs frames until the scene's routine has issued its request; the server then leaves it
  // unanswered.
  while (device->curlHttp()->pendingCount() == 0 && std::chrono::steady_clock::now() < deadline) {
    rt.frame(1.0 / 60);
  }
  ASSERT_EQ(device->curlHttp()->pendingCount(), 1u);
  rt.destroy(*rt.find("Fetcher"));
  rt.frame(1.0 / 60);
  EXPECT_EQ(device->curlHttp()->pendingCount(), 0u);
  // An empty list shows that the count fell because the request was given up, not because it
  // finished and was noted.
  EXPECT_TRUE(outcomes().empty());
}

}  // namespace

namespace {

// A run that prints each entry as it comes keeps only the last ones: listeners hear every entry,
// the kept ones are the newest, and their number stays between the bound and twice the bound.
TEST(KeptEntries, TheJournalAndTheLogKeepTheirLastEntriesAndListenersHearAll) {
  testsupport::ManualClock clock;
  host::Journal journal(clock);
  engine::DebugLog log;
  int heard = 0, heardLines = 0;
  const auto listening = journal.addListener([&](const host::JournalEntry&) { ++heard; });
  const auto listeningToLines = log.addListener([&](std::string_view) { ++heardLines; });
  // The same journal and log go through all three bounds, so entries of the previous round are
  // trimmed too.
  for (const std::size_t bound : {0u, 1u, 10u}) {
    journal.keepLast(bound);
    log.keepLast(bound);
    heard = heardLines = 0;
    for (int i = 0; i < 1000; ++i) {
      journal.record("tap", std::to_string(i));
      log.write(std::to_string(i));
      // Twice the bound, but at least one entry: bound 0 allows 1, bound 1 allows 2 and bound 10
      // allows 20. Checked after every write, as an overshoot could be gone by the end.
      ASSERT_LE(journal.entries().size(), std::max<std::size_t>(2 * bound, 1)) << bound;
      ASSERT_LE(log.lines().size(), std::max<std::size_t>(2 * bound, 1)) << bound;
    }
    EXPECT_EQ(heard, 1000);
    EXPECT_EQ(heardLines, 1000);
    EXPECT_GE(journal.entries().size(), bound);
    EXPECT_GE(log.lines().size(), bound);
    if (bound > 0) {
      EXPECT_EQ(journal.entries().back().detail, "999");
      EXPECT_EQ(log.lines().back(), "999");
    }
  }
}

}  // namespace
