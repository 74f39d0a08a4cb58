#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ref.h"
#include "engine/runtime.h"
#include "support/lifecycle_probe.h"
#include "support/test_runtime.h"

namespace {

using testing::ElementsAre;
using testsupport::Probe;
using testsupport::Trace;

// Shows another object as it is disabled.
class Revealer : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<Revealer>& t) { t.field("target", &Revealer::target); }
  engine::ObjectRef target;

 protected:
  void onDisable() override {
    if (target) target->setShown(true);
  }
};

// Probe's hooks, update() among them, and none of its own.
class InheritedProbe : public Probe {
 public:
  static void describe(engine::TypeBuilder<InheritedProbe>&) {}
};

// Its update() cannot be looked into from outside: it counts as one of its own.
class PrivatelyUpdating : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<PrivatelyUpdating>&) {}

 private:
  void update() override {}
};

class Lifecycle : public testing::Test {
 protected:
  void SetUp() override {
    app.registry.add<Probe>("Probe");
    app.registry.add<Revealer>("Revealer");
  }

  std::vector<std::string> take() {
    auto lines = app->global<Trace>().lines;
    app->global<Trace>().clear();
    return lines;
  }

  testsupport::TestRuntime app;
};

TEST_F(Lifecycle, WakesAndEnablesInFileOrderThenStartsBeforeFirstUpdate) {
  app.scenes.scene("S", R"([
    {"name": "A", "components": [{"type": "Probe"}],
     "children": [{"name": "B", "components": [{"type": "Probe"}]}]},
    {"name": "C", "components": [{"type": "Probe", "enabled": false}]}])");
  app.start("S");
  EXPECT_THAT(take(), ElementsAre("A.awake", "A.onEnable", "B.awake", "B.onEnable", "C.awake"));
  app->frame(0.1);
  EXPECT_THAT(take(), ElementsAre("A.start", "B.start", "A.update", "B.update"));
  app->frame(0.1);
  EXPECT_THAT(take(), ElementsAre("A.update", "B.update"));
}

TEST_F(Lifecycle, EveryTypeWithAnUpdateOfItsOwnOrInheritedIsUpdated) {
  app.registry.add<InheritedProbe>("InheritedProbe");
  app.registry.add<PrivatelyUpdating>("PrivatelyUpdating");
  EXPECT_TRUE(app.registry.find("Probe")->updates());
  EXPECT_TRUE(app.registry.find("InheritedProbe")->updates());
  EXPECT_TRUE(app.registry.find("PrivatelyUpdating")->updates());
  EXPECT_FALSE(app.registry.find("Revealer")->updates());
  app.scenes.scene("S", R"([
    {"name": "A", "components": [{"type": "InheritedProbe"}]},
    {"name": "B", "components": [{"type": "Revealer"}]},
    {"name": "C", "components": [{"type": "Probe"}]}])");
  app.start("S");
  app->frame(0.1);
  take();
  app->frame(0.1);
  EXPECT_THAT(take(), ElementsAre("A.update", "C.update"));
}

TEST_F(Lifecycle, HiddenObjectWakesWhenFirstShownAndHidingParentDisablesSubtree) {
  app.scenes.scene("S", R"([
    {"name": "P", "components": [{"type": "Probe"}],
     "children": [{"name": "H", "active": false, "components": [{"type": "Probe"}]}]}])");
  app.start("S");
  app->frame(0.1);
  take();
  engine::Object& hidden = *app->find("P/H");
  EXPECT_FALSE(hidden.isVisible());
  hidden.setShown(true);
  EXPECT_THAT(take(), ElementsAre("H.awake", "H.onEnable"));
  app->find("P")->setShown(false);
  EXPECT_THAT(take(), ElementsAre("P.onDisable", "H.onDisable"));
  EXPECT_TRUE(hidden.isShown());
  EXPECT_FALSE(hidden.isVisible());
  app->frame(0.1);
  EXPECT_THAT(take(), ElementsAre());
  app->find("P")->setShown(true);
  app->frame(0.1);
  // Re-enabled components start only once in their life.
  EXPECT_THAT(take(), ElementsAre("P.onEnable", "H.onEnable", "H.start", "P.update", "H.update"));
}

TEST_F(Lifecycle, SceneLoadAtEndOfFrameEndsOldSceneAndKeepsPersistentObjects) {
  app.scenes.scene("One", R"([{"name": "Keep", "components": [{"type": "Probe"}]},
                              {"name": "Old", "components": [{"type": "Probe"}]}])");
  app.scenes.scene("Two", R"([{"name": "New", "components": [{"type": "Probe"}]}])");
  std::vector<std::string> scenes;
  app.start("One");
  const auto listening = app->addSceneListener([&](const std::string& s) { scenes.push_back(s); });
  app->keepAcrossLoads(*app->find("Keep"));
  app->frame(0.1);
  take();
  app->loadScene("Nowhere");
  app->loadScene("Two");  // the last request of a frame wins
  EXPECT_EQ(app->activeSceneName(), "One");
  app->frame(0.1);
  EXPECT_THAT(take(), ElementsAre("Keep.update", "Old.update", "Old.onDisable", "Old.onDestroy",
                                  "New.awake", "New.onEnable"));
  EXPECT_EQ(app->activeSceneName(), "Two");
  EXPECT_THAT(scenes, ElementsAre("Two"));
  app->frame(0.1);
  EXPECT_THAT(take(), ElementsAre("New.start", "Keep.update", "New.update"));
  EXPECT_EQ(app->find("Old"), nullptr);
  EXPECT_NE(app->find("Keep"), nullptr);
}

TEST_F(Lifecycle, ASceneEndsWholeDisablingEverythingBeforeDestroyingAnything) {
  app.scenes.scene("One", R"([
    {"name": "P", "components": [{"type": "Probe"}, {"type": "Revealer", "fields": {"target": "Q"}}],
     "children": [{"name": "C", "components": [{"type": "Probe"}]}]},
    {"name": "Q", "active": false, "components": [{"type": "Probe"}]}])");
  app.scenes.scene("Two", "[]");
  app.start("One");
  app->frame(0.1);
  take();
  app->loadScene("Two");
  app->frame(0.1);
  // The hidden object that P shows on its way out does not wake just to be destroyed.
  EXPECT_THAT(take(), ElementsAre("P.update", "C.update", "C.onDisable", "P.onDisable",
                                  "C.onDestroy", "P.onDestroy"));
}

TEST_F(Lifecycle, UnknownSceneIsLoggedAndCurrentSceneStays) {
  app.scenes.scene("One", R"([{"name": "A", "components": [{"type": "Probe"}]}])");
  app.start("One");
  app->loadScene("Missing");
  app->frame(0.1);
  EXPECT_EQ(app->activeSceneName(), "One");
  EXPECT_NE(app->find("A"), nullptr);
  EXPECT_TRUE(app->log().contains("Scene \"Missing\" could not be loaded"));
}

TEST_F(Lifecycle, DestroyedObjectReferencesReadUnsetAndDestructionWaitsForFrameEnd) {
  app.scenes.scene("S", R"([{"name": "A", "text": {"text": "hi"}, "components": [{"type": "Probe"}],
                             "children": [{"name": "B"}]}])");
  app.start("S");
  engine::Object* a = app->find("A");
  engine::ObjectRef ref(a);
  engine::ObjectRef childRef(a->child(0));
  engine::TextRef text(a);
  engine::ComponentRef<Probe> probe(a->component<Probe>());
  engine::ObjectRef never;
  EXPECT_FALSE(never);
  ASSERT_TRUE(ref && text && probe);
  EXPECT_EQ(text->text, "hi");
  app->frame(0.1);
  take();
  app->destroy(*a);
  EXPECT_FALSE(ref);  // reads unset at once
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(text);
  EXPECT_FALSE(probe);
  app->frame(0.1);
  EXPECT_THAT(take(), ElementsAre("A.onDisable", "A.onDestroy"));
  EXPECT_EQ(app->find("A"), nullptr);
  EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, TapsCallBoundOperationsWithArgumentsAndIgnoreHiddenButtons) {
  app.scenes.scene("S", R"([
    {"name": "M", "components": [{"type": "Probe"}]},
    {"name": "B", "button": {"onClick": [
       {"object": "M", "component": "Probe", "operation": "Ping"},
       {"object": "M", "component": "Probe", "operation": "Count", "argument": 3},
       {"object": "M", "component": "Probe", "operation": "Say", "argument": "x"}]}},
    {"name": "Off", "active": false, "button": {"onClick": []}},
    {"name": "Dull", "button": {"interactable": false}}])");
  app.start("S");
  app->find("M")->component<Probe>()->recordUpdates = false;
  app->frame(0.1);
  take();
  EXPECT_TRUE(app->tap(*app->find("B")));
  EXPECT_FALSE(app->tap(*app->find("Off")));
  EXPECT_FALSE(app->tap(*app->find("Dull")));
  app->frame(0.1);
  EXPECT_THAT(take(), ElementsAre("M.Ping", "M.Count 3", "M.Say x"));
}

TEST_F(Lifecycle, BackKeyIsDownForExactlyOneFrameAndFocusReachesLiveComponents) {
  app.scenes.scene("S", R"([{"name": "A", "components": [{"type": "Probe"}]},
                            {"name": "Z", "components": [{"type": "Probe", "enabled": false}]}])");
  app.start("S");
  app->find("A")->component<Probe>()->recordUpdates = false;
  app->frame(0.1);
  app->pressBack();
  EXPECT_FALSE(app->backKeyDown());
  app->frame(0.1);
  EXPECT_TRUE(app->backKeyDown());
  app->frame(0.1);
  EXPECT_FALSE(app->backKeyDown());
  take();
  app->setFocus(false);
  app->frame(0.1);
  app->setFocus(true);
  app->frame(0.1);
  EXPECT_THAT(take(), ElementsAre("A.unfocus", "A.focus"));
}

TEST_F(Lifecycle, GlobalsResetWithTheRuntime) {
  app.scenes.scene("S", "[]");
  app.start("S");
  app->global<int>() = 7;
  EXPECT_EQ(app->global<int>(), 7);
  app.start("S");
  EXPECT_EQ(app->global<int>(), 0);
}

TEST_F(Lifecycle, QuitStopsTheFrameLoop) {
  app.scenes.scene("S", R"([{"name": "A", "components": [{"type": "Probe"}]}])");
  app.start("S");
  int quits = 0;
  const auto listening = app->addQuitListener([&] { ++quits; });
  app->quit();
  app->quit();
  take();
  app->frame(0.1);
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(app->quitRequested());
  EXPECT_THAT(take(), ElementsAre());
}

// Hooks and listeners hear what they are for while their connections stand and nothing after;
// the runtime's end is announced once, after its objects are gone, and connections that outlive
// the runtime are harmless.
TEST_F(Lifecycle, RegistrationsLastAsLongAsTheirConnectionsAndTheEndIsAnnouncedLast) {
  app.scenes.scene("S", R"([{"name": "A", "components": [{"type": "Probe"}]}])");
  app.start("S");
  std::vector<std::string> heard;
  auto frames = app->addFrameHook([&] { heard.push_back("frame"); });
  auto scenes = app->addSceneListener([&](const std::string& s) { heard.push_back("scene " + s); });
  auto lines = app->log().addListener([&](std::string_view l) { heard.emplace_back(l); });
  auto quits = app->addQuitListener([&] { heard.push_back("quit"); });
  std::vector<std::string> traceAtEnd;
  auto end = app->addEndListener([&, &runtime = *app] {
    heard.push_back("end");
    traceAtEnd = runtime.global<Trace>().lines;
  });
  app->frame(0.1);
  app->log().write("hello");
  app->loadScene("S");
  app->frame(0.1);
  EXPECT_THAT(heard, ElementsAre("frame", "hello", "frame", "scene S"));

  heard.clear();
  frames.reset();
  scenes.reset();
  lines = engine::Connection();
  app->log().write("unheard");
  app->loadScene("S");
  app->frame(0.1);
  EXPECT_TRUE(heard.empty());
  app->quit();
  EXPECT_THAT(heard, ElementsAre("quit"));

  take();
  app.runtime.reset();
  EXPECT_THAT(heard, ElementsAre("quit", "end"));
  EXPECT_THAT(traceAtEnd, ElementsAre("A.onDisable", "A.onDestroy"));
  EXPECT_FALSE(end.connected());
  quits.reset();
}

// The host's part of a frame comes first, from one host at a time.
TEST_F(Lifecycle, OneFrameHostAtATimeBeginsEachFrameBeforeTheHooks) {
  struct Host final : engine::FrameHost {
    Host(std::string name, std::vector<std::string>& heard) : name(std::move(name)), heard(heard) {}
    void beginFrame() override { heard.push_back(name); }
    std::string name;
    std::vector<std::string>& heard;
  };
  app.scenes.scene("S", "[]");
  app.start("S");
  std::vector<std::string> heard;
  Host first("first", heard), second("second", heard);
  const auto hook = app->addFrameHook([&] { heard.push_back("hook"); });
  auto firstHost = app->setFrameHost(first);
  app->frame(0.1);
  auto secondHost = app->setFrameHost(second);
  firstHost.reset();  // replaced already: undoes nothing
  app->frame(0.1);
  secondHost.reset();
  app->frame(0.1);
  EXPECT_THAT(heard, ElementsAre("first", "hook", "second", "hook", "hook"));
}

}  // namespace
