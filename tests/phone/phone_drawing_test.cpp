// The phone draws: once the activity hands its surface over, each frame with something new to
// show is laid out and drawn into it, and a finger goes where the app's screen sends it. The
// surface is an offscreen one, as the Java player's host gives on the desktop (which has no native
// window); its pixels are read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/folder_assets.h"
#include "phone/activity.h"
#include "phone/app_view.h"
#include "phone/host.h"
#include "phone/offscreen_surface.h"
#include "support/lifecycle_probe.h"
#include "support/scene_folder.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 400;

// A camera's background and, in the lower-left quarter, a white button that says its name to a
// probe when tapped.
constexpr const char* kScene = R"([
  {"name": "Cam", "camera": {"background": "#2040C0FF"}},
  {"name": "Rec", "components": [{"type": "Probe"}]},
  {"name": "Play", "image": {"color": "#FFFFFFFF"},
   "button": {"onClick": [{"object": "Rec", "component": "Probe", "operation": "Say",
                           "argument": "Play"}]},
   "rect": {"anchorMin": [0, 0], "anchorMax": [0.5, 0.5]}}])";

const render::Rgba kBackground{0x20, 0x40, 0xC0, 255};
const render::Rgba kWhite{255, 255, 255, 255};
const render::Rgba kOverlay{255, 0, 0, 255};

// A host that draws offscreen and marks the top-left corner over the app; a finger goes where
// the app's screen sends it, as by default.
class DrawingHost : public phone::Host {
 public:
  DrawingHost() {
    registry_.add<testsupport::Probe>("Probe");
    folder_.first("Start");
    folder_.scene("Start", kScene);
  }

  engine::SceneLibrary& scenes() override { return library_; }
  engine::RuntimeConfig nextProcess() override { return {}; }
  engine::Expected<void> attach(engine::Runtime& runtime, phone::ProcessBasics basics) override {
    runtime_ = &runtime;
    view = &basics.view;
    return {};
  }
  void detach() override {
    runtime_ = nullptr;
    view = nullptr;
  }
  engine::Expected<std::unique_ptr<render::Resources>> drawingResources() override {
    return render::Resources::fromContent(
        host::FolderAssets(std::string(std::getenv("COMPANION_SOURCE_DIR")) + "/content"));
  }
  engine::Expected<std::unique_ptr<phone::DrawingSurface>> makeSurface() override {
    ++surfacesMade;
    return std::unique_ptr<phone::DrawingSurface>(TRY(phone::OffscreenSurface::create()));
  }
  void drawOver(screen::AppDrawing& drawing) override {
    drawing.fill(screen::ScreenRect{0, 0, 10, 10}, kOverlay);
  }

  engine::Runtime& runtime() { return *runtime_; }
  // What the app's probe heard since the last call.
  std::vector<std::string> heard() {
    std::vector<std::string> lines = runtime_->global<testsupport::Trace>().lines;
    runtime_->global<testsupport::Trace>().clear();
    std::erase_if(lines, [](const std::string& l) { return !l.starts_with("Rec.Say "); });
    return lines;
  }

  phone::AppView* view = nullptr;
  int surfacesMade = 0;

 private:
  testsupport::SceneFolder folder_;
  engine::ComponentRegistry registry_;
  engine::SceneLibrary library_{folder_.path(), registry_};
  engine::Runtime* runtime_ = nullptr;
};

class PhoneDrawing : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(phonetest::vm(), nullptr);
    ASSERT_NE(phonetest::nativeApp(phonetest::envHere()), nullptr);
    int insets[4] = {0, 0, 0, 0};
    ASSERT_EQ(activity.create(kWidth, kHeight, 1.0f, insets), "");
    ASSERT_NE(host.view, nullptr);
  }
  void TearDown() override {
    activity.plain("destroy");
    EXPECT_EQ(phonetest::vmOutput(), "");
  }

  // The next vsync's frame.
  void frame() {
    vsync_ += 16'666'667;
    ASSERT_EQ(activity.frame(vsync_), "");
  }
  // The colour the surface shows at (x, y), from the top-left corner.
  render::Rgba pixel(int x, int y) {
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    if (!host.view->readPixels(rgba, width, height)) {
      ADD_FAILURE() << "no surface to read";
      return {};
    }
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
    return render::Rgba{rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
  }
  void handSurface() {
    ASSERT_EQ(activity.surfaceCreated(), "");
    ASSERT_EQ(activity.surfaceChanged(kWidth, kHeight), "");
  }

  DrawingHost host;
  phone::HostRegistration registration = phone::useHost(host);
  phonetest::Activity activity{phonetest::envHere()};

 private:
  long long vsync_ = 1'000'000'000;
};

TEST_F(PhoneDrawing, ChangedFramesAreDrawnIntoTheSurfaceAndIdleOnesAreNot) {
  frame();
  EXPECT_EQ(host.view->framesDrawn(), 0u) << "no surface, no drawing";

  handSurface();
  frame();
  EXPECT_EQ(host.view->framesDrawn(), 1u);
  EXPECT_EQ(pixel(150, 100), kBackground);
  EXPECT_EQ(pixel(50, 300), kWhite);
  EXPECT_EQ(pixel(5, 5), kOverlay) << "the host draws over the app";
  frame();
  frame();
  EXPECT_EQ(host.view->framesDrawn(), 1u) << "an idle frame draws nothing";

  host.runtime().find("Play")->setShown(false);
  frame();
  EXPECT_EQ(host.view->framesDrawn(), 2u);
  EXPECT_EQ(pixel(50, 300), kBackground);
}

// In the background the activity's surface goes; on return a new one shows nothing yet, and the
// next frame is drawn into it although the app's screen did not change.
TEST_F(PhoneDrawing, ASurfaceMadeAgainIsDrawnAgainInTheSameContext) {
  handSurface();
  frame();
  ASSERT_EQ(host.view->framesDrawn(), 1u);

  ASSERT_EQ(activity.plain("surfaceDestroyed"), "");
  frame();
  EXPECT_EQ(host.view->framesDrawn(), 1u) << "no surface, no drawing";
  std::vector<std::uint8_t> rgba;
  int width = 0;
  int height = 0;
  EXPECT_FALSE(host.view->readPixels(rgba, width, height));

  handSurface();
  frame();
  EXPECT_EQ(host.view->framesDrawn(), 2u);
  EXPECT_EQ(pixel(50, 300), kWhite);
  EXPECT_EQ(host.surfacesMade, 1) << "the surface's context stays across";
}

// A finger lifted on the button taps it for the app's next frame; one on the background taps
// nothing.
TEST_F(PhoneDrawing, ATouchGoesWhereTheAppsScreenSendsIt) {
  ASSERT_EQ(activity.touch(150, 100, 0), "");
  ASSERT_EQ(activity.touch(150, 100, 2), "");
  frame();
  EXPECT_TRUE(host.heard().empty());

  ASSERT_EQ(activity.touch(50, 300, 0), "");
  ASSERT_EQ(activity.touch(50, 300, 2), "");
  frame();
  EXPECT_EQ(host.heard(), std::vector<std::string>{"Rec.Say Play"});
}

}  // namespace
