// The entry as the phone's activity meets it (phone/activity.h): its refusals, the window it
// measured, its frames, touches, focus and pauses, and the surface it hands over.
#include <gtest/gtest.h>
#include <jni.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene_data.h"
#include "host/folder_assets.h"
#include "phone/activity.h"
#include "phone/host.h"
#include "support/scene_folder.h"

namespace {

using phonetest::Activity;
using phonetest::envHere;
using phonetest::nativeApp;
using phonetest::vm;
using phonetest::vmOutput;

// A host that writes down what reaches it.
class RecordingHost : public phone::Host {
 public:
  // Only Start is written to the folder. A host made with another first scene, as "Absent" in the
  // failing-create test, names a scene that isn't there, so its create has something to fail on.
  explicit RecordingHost(const std::string& firstScene = "Start") {
    folder_.first(firstScene);
    folder_.scene("Start", R"([{"name": "Thing"}])");
  }

  engine::SceneLibrary& scenes() override { return library_; }
  engine::RuntimeConfig nextProcess() override { return {}; }
  // Keeps the runtime for afterFrame, which gets none passed to it. The pointer holds from here
  // until detach.
  engine::Expected<void> attach(engine::Runtime& runtime, phone::ProcessBasics basics) override {
    runtime_ = &runtime;
    const platform::ScreenRect safe = basics.screen.safeArea();
    // std::to_string writes a float with six decimals, so 12 is recorded as "12.000000"; the
    // expected strings in the tests are spelled that way.
    events.push_back("attach " + std::to_string(basics.screen.width()) + "x" +
                     std::to_string(basics.screen.height()) + " safe " + std::to_string(safe.x) +
                     "," + std::to_string(safe.y) + "," + std::to_string(safe.width) + "," +
                     std::to_string(safe.height) + " density " +
                     std::to_string(basics.screen.density()) + " data " + basics.dataFolder);
    // The probe classes are in the app's class loader only.
    appClassFound = basics.java.findClass("com.companion.probe.Values").hasValue();
    return {};
  }
  void started(engine::Runtime&) override { events.push_back("started"); }
  // One entry for each frame that ran, holding the runtime's clock after it. Tests take a frame's
  // length from the difference of two entries, and the number of frames from the size.
  void afterFrame() override { times.push_back(runtime_->time()); }
  void touch(engine::Runtime&, const phone::PhoneScreen&, float x, float y) override {
    events.push_back("touch " + std::to_string(static_cast<int>(x)) + " " +
                     std::to_string(static_cast<int>(y)));
  }
  // Recorded first, then passed on to the base class, so the usual handling of back still runs.
  void back(engine::Runtime& runtime) override {
    events.push_back("back");
    Host::back(runtime);
  }
  void focus(bool gained) override { events.push_back(gained ? "focus gained" : "focus lost"); }
  void paused() override { events.push_back("paused"); }
  void resumed() override { events.push_back("resumed"); }
  // The runtime isn't used past this point; a later attach brings the next one.
  void detach() override {
    events.push_back("detach");
    runtime_ = nullptr;
  }
  // Reads the app's real content, not the test's scene folder. COMPANION_SOURCE_DIR must be set,
  // as a std::string can't be made from a null pointer.
  engine::Expected<std::unique_ptr<render::Resources>> drawingResources() override {
    return render::Resources::fromContent(
        host::FolderAssets(std::string(std::getenv("COMPANION_SOURCE_DIR")) + "/content"));
  }

  std::vector<std::string> events;
  std::vector<double> times;
  bool appClassFound = false;

 private:
  testsupport::SceneFolder folder_;
  engine::ComponentRegistry registry_;
  // Declared after folder_ and registry_ because it is built from both. It gets the folder's path
  // before the constructor's body has written the scene there.
  engine::SceneLibrary library_{folder_.path(), registry_};
  engine::Runtime* runtime_ = nullptr;
};

class PhoneEntry : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(vm(), nullptr);
    ASSERT_NE(nativeApp(envHere()), nullptr);
  }
  // The result of destroy is ignored on purpose: a test that created nothing, or destroyed its app
  // itself, gets the "there is no app" refusal here. The VM's output is read after it, so whatever
  // the destroy prints counts too.
  void TearDown() override {
    // Every test leaves the process without an app, as it found it.
    activity.plain("destroy");
    EXPECT_EQ(vmOutput(), "");
  }

  // The order matters: members are destroyed from the last to the first, so the registration ends
  // before the host it refers to.
  RecordingHost host;
  phone::HostRegistration registration = phone::useHost(host);
  Activity activity{envHere()};
};

// The start of each refusal; a test appends the method's name and the reason.
constexpr const char* kNoApp = "java.lang.IllegalStateException: NativeApp.";

// The calls run in the order written, while the array is being filled, and the loop then compares
// what they threw. The refused destroy stands before the surface calls, which must still be
// refused for the same reason.
TEST_F(PhoneEntry, EveryCallBeforeCreateIsRefused) {
  const struct {
    const char* method;
    std::string thrown;
  } cases[] = {
      {"frame", activity.frame(0)},
      {"touch", activity.touch(1, 2, 0)},
      {"back", activity.plain("back")},
      {"focus", activity.focus(true)},
      {"pause", activity.plain("pause")},
      {"resume", activity.plain("resume")},
      {"destroy", activity.plain("destroy")},
      {"surfaceCreated", activity.surfaceCreated()},
      {"surfaceChanged", activity.surfaceChanged(1080, 2340)},
      {"surfaceDestroyed", activity.plain("surfaceDestroyed")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.thrown,
              std::string(kNoApp) + c.method + ": there is no app; NativeApp.create comes first");
  }
  EXPECT_TRUE(host.events.empty());
}

TEST_F(PhoneEntry, CreateHandsTheHostTheWindowAndTheAppsClassLoader) {
  // Left, top, right and bottom, in pixels. The safe area is then 1200 - 12 - 24 = 1164 wide and
  // 2000 - 80 - 48 = 1872 high, and starts at x 12 and y 48, the bottom inset.
  int insets[4] = {12, 80, 24, 48};
  ASSERT_EQ(activity.create(1200, 2000, 3.0f, insets), "");
  ASSERT_EQ(host.events.size(), 2u);
  // The safe area counts up from the lower-left corner.
  EXPECT_EQ(host.events[0],
            "attach 1200x2000 safe 12.000000,48.000000,1164.000000,1872.000000 density 3.000000 "
            "data /data/user/0/com.companion.guide/files");
  EXPECT_EQ(host.events[1], "started");
  EXPECT_TRUE(host.appClassFound);
}

TEST_F(PhoneEntry, ASecondCreateIsRefusedAndTheFirstAppGoesOn) {
  ASSERT_EQ(activity.create(), "");
  EXPECT_EQ(activity.create(),
            "java.lang.IllegalStateException: NativeApp.create: the app is created already (one "
            "per process)");
  EXPECT_EQ(activity.frame(1), "");
  EXPECT_EQ(activity.plain("destroy"), "");
  // After destroy, another may be created.
  EXPECT_EQ(activity.create(), "");
  // Three creates but two attaches: the refused one never reached the host.
  EXPECT_EQ(std::count(host.events.begin(), host.events.end(),
                       "attach 1080x2340 safe "
                       "0.000000,63.000000,1080.000000,"
                       "2211.000000 density 2.625000 data "
                       "/data/user/0/com.companion.guide/"
                       "files"),
            2);
  // The app of the last create is still running here; its detach comes with TearDown.
  EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "detach"), 1);
}

TEST_F(PhoneEntry, ACallFromAnotherThreadIsRefusedAndTheAppGoesOn) {
  ASSERT_EQ(activity.create(), "");
  std::vector<std::string> thrown;
  std::thread([&] {
    JNIEnv* env = nullptr;
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("not the app's"), nullptr};
    // A failed assertion leaves just this lambda. The list of thrown texts then stays empty, and
    // the comparison after the join fails as well.
    ASSERT_EQ(vm()->AttachCurrentThread(reinterpret_cast<void**>(&env), &args), JNI_OK);
    {
      // The inner scope ends this Activity before the thread detaches, since a JNIEnv may be used
      // only while its thread is attached.
      Activity elsewhere(env);
      // The last call gets a different answer from the others: create is refused because an app
      // exists, whichever thread asks.
      thrown = {elsewhere.frame(1),     elsewhere.touch(1, 1, 0),   elsewhere.plain("back"),
                elsewhere.focus(false), elsewhere.plain("destroy"), elsewhere.create()};
    }
    vm()->DetachCurrentThread();
  }).join();
  const std::string other =
      " on another thread than the one that created the app, which takes every call";
  EXPECT_EQ(thrown, (std::vector<std::string>{
                        std::string(kNoApp) + "frame" + other,
                        std::string(kNoApp) + "touch" + other,
                        std::string(kNoApp) + "back" + other,
                        std::string(kNoApp) + "focus" + other,
                        std::string(kNoApp) + "destroy" + other,
                        "java.lang.IllegalStateException: NativeApp.create: the app is created "
                        "already (one per process)",
                    }));
  // The first event is compared with itself, since the window is another test's matter. What
  // counts is that nothing follows "started": no back, focus or detach came through from the other
  // thread.
  EXPECT_EQ(host.events, (std::vector<std::string>{host.events[0], "started"}));
  bool more = false;
  EXPECT_EQ(activity.frame(1, &more), "");
  EXPECT_TRUE(more);
}

TEST_F(PhoneEntry, AFailedCreateThrowsItsReasonAndLeavesNoApp) {
  RecordingHost broken("Absent");
  // The old registration is dropped first. In a single assignment useHost(broken) would run while
  // the earlier registration still stood.
  registration = {};
  registration = phone::useHost(broken);
  const std::string thrown = activity.create();
  // rfind from position 0 tests for a prefix. The rest of the message is left free, except that it
  // must name the missing scene.
  EXPECT_EQ(thrown.rfind("java.lang.RuntimeException: ", 0), 0u) << thrown;
  EXPECT_NE(thrown.find("Absent"), std::string::npos) << thrown;
  EXPECT_EQ(broken.events.back(), "detach");
  EXPECT_EQ(activity.frame(1),
            std::string(kNoApp) + "frame: there is no app; NativeApp.create comes first");
  // The broken host is a local and ends with this test body, before TearDown and the fixture's
  // members, so the registration must go back to the fixture's host here.
  registration = {};
  registration = phone::useHost(host);
  EXPECT_EQ(activity.create(), "");
}

// Each frame call is one frame, as long as the vsyncs say, snapped to whole frame periods; a
// paused app runs none.
TEST_F(PhoneEntry, EachFrameLastsFromTheLastVsync) {
  ASSERT_EQ(activity.create(), "");
  constexpr jlong kPeriod = 16'666'667;  // a 60 Hz display
  const double period = 1.0 / 60;
  // Each row is measured from the row before. The late vsync comes 17.57 ms after its predecessor,
  // near one period; the next comes 32.43 ms later, near two. 9 ms is about half a period, too far
  // from a whole one to snap, and stays 0.009 s. The last gap, nearly 4 s, is cut to 0.25 s.
  const struct {
    const char* what;
    jlong vsync;
    double seconds;
  } frames[] = {
      {"the first frame is one period", 5'000'000'000, period},
      {"the next vsync", 5'000'000'000 + kPeriod, period},
      {"a vsync a little late", 5'000'000'000 + 2 * kPeriod + 900'000, period},
      {"a vsync skipped", 5'000'000'000 + 4 * kPeriod, 2 * period},
      {"a vsync far off the grid", 5'000'000'000 + 4 * kPeriod + 9'000'000, 0.009},
      {"a stall counts a quarter second", 9'000'000'000, 0.25},
  };
  double before = 0;
  for (const auto& f : frames) {
    ASSERT_EQ(activity.frame(f.vsync), "");
    ASSERT_FALSE(host.times.empty());
    // The tolerance is tight enough to see the snapping: 16,666,667 ns differs from 1/60 s by
    // about 3e-10 s, so an unsnapped frame would fail.
    EXPECT_NEAR(host.times.back() - before, f.seconds, 1e-12) << f.what;
    before = host.times.back();
  }
  // Paused, a frame runs nothing; resumed, the first frame is one period again.
  EXPECT_EQ(activity.plain("pause"), "");
  const std::size_t ran = host.times.size();
  // A frame while paused is no error: it throws nothing and is simply not run.
  EXPECT_EQ(activity.frame(10'000'000'000), "");
  EXPECT_EQ(host.times.size(), ran);
  EXPECT_EQ(activity.plain("resume"), "");
  // The vsync is many seconds after the last frame that ran. One period, not the quarter second of
  // a stall, shows that the time spent paused isn't counted.
  EXPECT_EQ(activity.frame(20'000'000'000), "");
  EXPECT_NEAR(host.times.back() - before, period, 1e-12);
}

// The desktop's device library has no native window: the surface of a host that gives none is
// refused with the reason, and the app goes on without drawing.
TEST_F(PhoneEntry, WithoutANativeWindowTheSurfaceIsRefusedAndTheAppGoesOn) {
  ASSERT_EQ(activity.create(), "");
  EXPECT_EQ(activity.surfaceCreated(),
            "java.lang.RuntimeException: NativeApp.surfaceCreated: this build has no native window "
            "to draw into (ANativeWindow is Android's), and its host gives no surface of its own");
  EXPECT_EQ(activity.surfaceChanged(0, 2340),
            "java.lang.IllegalArgumentException: NativeApp.surfaceChanged: a surface of 0 x 2340 "
            "pixels");
  // A valid size is accepted although no surface was made, and so is the surfaceDestroyed that
  // follows; neither throws.
  EXPECT_EQ(activity.surfaceChanged(1080, 2340), "");
  EXPECT_EQ(activity.plain("surfaceDestroyed"), "");
  // Starts false, so the true expected below must come from the call.
  bool more = false;
  EXPECT_EQ(activity.frame(1, &more), "");
  EXPECT_TRUE(more);
}

TEST_F(PhoneEntry, ATouchTapsWhereTheFingerIsLifted) {
  ASSERT_EQ(activity.create(), "");
  host.events.clear();
  // The rows are one sequence, as the finger's state carries over from call to call.
  const struct {
    float x, y;
    int action;
  } calls[] = {
      {10, 20, 0}, {30, 40, 1}, {50, 60, 2},  // down, move, up: one tap where it was lifted
      {70, 80, 2},                            // an up with no finger down: nothing
      {1, 2, 0},   {3, 4, 3},   {5, 6, 2},    // a cancelled finger taps nothing
  };
  for (const auto& c : calls)
    EXPECT_EQ(activity.touch(c.x, c.y, c.action), "");
  EXPECT_EQ(activity.touch(1, 1, 7),
            "java.lang.IllegalArgumentException: NativeApp.touch: no touch action 7 (0 down, 1 "
            "move, 2 up, 3 cancel)");
  EXPECT_EQ(activity.plain("back"), "");
  EXPECT_EQ(activity.focus(false), "");
  EXPECT_EQ(activity.plain("pause"), "");
  EXPECT_EQ(activity.plain("resume"), "");
  EXPECT_EQ(activity.plain("destroy"), "");
  // The whole list is compared: seven valid touch calls leave a single tap, and the refused action
  // 7 leaves nothing.
  EXPECT_EQ(host.events, (std::vector<std::string>{"touch 50 60", "back", "focus lost", "paused",
                                                   "resumed", "detach"}));
}

}  // namespace
