#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "engine/scene_data.h"
#include "support/lifecycle_probe.h"
#include "support/test_runtime.h"

namespace {

using testsupport::Probe;

class Painter : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<Painter>& t) {
    t.field("title", &Painter::title)
        .field("count", &Painter::count)
        .field("delay", &Painter::delay)
        .field("flag", &Painter::flag)
        .scene("next", &Painter::next)
        .field("names", &Painter::names)
        .field("pictures", &Painter::pictures)
        .field("label", &Painter::label)
        .field("panel", &Painter::panel)
        .field("probe", &Painter::probe)
        .field("images", &Painter::images)
        .field("cam", &Painter::cam);
  }
  std::string title;
  int count = 0;
  float delay = 0;
  bool flag = false;
  std::string next;
  std::vector<std::string> names;
  std::vector<engine::Picture> pictures;
  engine::TextRef label;
  engine::ObjectRef panel;
  engine::ComponentRef<Probe> probe;
  std::vector<engine::ImageRef> images;
  engine::CameraRef cam;
};

class SceneFiles : public testing::Test {
 protected:
  void SetUp() override {
    registry.add<Probe>("Probe");
    registry.add<Painter>("Painter");
  }
  std::vector<std::string> errorsOf(const std::string& text) {
    return engine::parseScene(text, "X.json", registry).errors;
  }
  engine::ComponentRegistry registry;
};

TEST_F(SceneFiles, FieldsAndReferencesAreFilledFromTheFile) {
  testsupport::TestRuntime app;
  app.registry.add<Probe>("Probe");
  app.registry.add<Painter>("Painter");
  app.scenes.scene("S", R"([
    {"name": "Cam", "camera": {"background": "#102030FF"}},
    {"name": "Canvas", "rect": {"anchorMin": [0, 0.25]}, "children": [
      {"name": "Label", "text": {"text": "x", "align": "left", "fontSize": 20}},
      {"name": "Pic", "image": {"color": "#FF000080", "picture": "tip1"}},
      {"name": "P", "components": [{"type": "Probe"}]},
      {"name": "W", "components": [{"type": "Painter", "fields": {
        "title": "T", "count": 3, "delay": 1.5, "flag": true, "next": "Two",
        "names": ["a", "b"], "pictures": ["p1", "p2"], "label": "Canvas/Label",
        "panel": null, "probe": "Canvas/P", "images": ["Canvas/Pic", null], "cam": "Cam"}}]}]}])");
  app.start("S");
  ASSERT_TRUE(app->log().lines().empty()) << app->log().lines().front();
  auto* p = app->find("Canvas/W")->component<Painter>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->title, "T");
  EXPECT_EQ(p->count, 3);
  EXPECT_FLOAT_EQ(p->delay, 1.5f);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->next, "Two");
  EXPECT_THAT(p->names, testing::ElementsAre("a", "b"));
  EXPECT_EQ(p->pictures.at(1).name, "p2");
  EXPECT_EQ(p->label->text, "x");
  EXPECT_EQ(p->label->align, engine::TextAlign::Left);
  EXPECT_FALSE(p->panel);
  EXPECT_EQ(p->probe.get(), app->find("Canvas/P")->component<Probe>());
  ASSERT_EQ(p->images.size(), 2u);
  EXPECT_EQ(p->images[0]->picture.name, "tip1");
  EXPECT_FALSE(p->images[1]);
  EXPECT_EQ(engine::toHtmlRgba(p->cam->background), "#102030FF");
  EXPECT_FLOAT_EQ(app->find("Canvas")->rect->anchorMin.y, 0.25f);
}

TEST_F(SceneFiles, EveryErrorNamesTheFileTheObjectAndTheField) {
  struct Case {
    const char* objects;
    const char* error;
  };
  const Case cases[] = {
      {R"([{"name": "A", "components": [{"type": "Nope"}]}])",
       "X.json: A: unknown component type \"Nope\""},
      {R"([{"name": "A", "components": [{"type": "Painter", "fields": {"titel": "x"}}]}])",
       "X.json: A Painter: unknown field \"titel\""},
      {R"([{"name": "A", "components": [{"type": "Painter", "fields": {"count": "3"}}]}])",
       "X.json: A Painter.count: expected a integer, not \"3\""},
      {R"([{"name": "A", "components": [{"type": "Painter", "fields": {"count": 3000000000}}]}])",
       "X.json: A Painter.count: expected a 32-bit integer, not 3000000000"},
      {R"([{"name": "A", "components": [{"type": "Probe"}], "button": {"onClick": [
            {"object": "A", "component": "Probe", "operation": "Count", "argument": -3000000000}]}}])",
       "X.json: A button.onClick: an integer argument must be a 32-bit integer, not -3000000000"},
      {R"([{"name": "A", "components": [{"type": "Painter", "fields": {"panel": "B/C"}}]}])",
       "X.json: A Painter.panel: no object \"B/C\" in the scene"},
      {R"([{"name": "A", "components": [{"type": "Painter", "fields": {"label": "A"}}]}])",
       "X.json: A Painter.label: object \"A\" has no text"},
      {R"([{"name": "A", "components": [{"type": "Painter", "fields": {"probe": "A"}}]}])",
       "X.json: A Painter.probe: object \"A\" has no component of the field's type"},
      {R"([{"name": "A", "colour": 1}])", "X.json: A: unknown key \"colour\""},
      {R"([{"name": "A", "text": {"text": "x", "fontSize": 4294967344}}])",
       "X.json: A text.fontSize: must be a positive integer"},
      {R"([{"name": "A", "image": {"color": "red"}}])",
       "X.json: A image.color: a colour must be a text like \"#RRGGBBAA\", not \"red\""},
      {R"([{"name": "A", "button": {"onClick": [{"object": "A", "component": "Probe",
            "operation": "Ping"}]}}])",
       "X.json: A button.onClick: Probe.Ping: \"A\" has no Probe"},
      {R"([{"name": "A", "components": [{"type": "Probe"}], "button": {"onClick": [
            {"object": "A", "component": "Probe", "operation": "Pong"}]}}])",
       "X.json: A button.onClick: Probe has no operation \"Pong\""},
      {R"([{"name": "A", "components": [{"type": "Probe"}], "button": {"onClick": [
            {"object": "A", "component": "Probe", "operation": "Count"}]}}])",
       "X.json: A button.onClick: Probe.Count takes an integer argument"},
      {R"([{"active": true}])", "X.json: an object needs a non-empty \"name\""},
  };
  for (const auto& c : cases) {
    const std::string text = std::string("{\"objects\": ") + c.objects + "}";
    EXPECT_THAT(errorsOf(text), testing::Contains(c.error)) << c.objects;
  }
  EXPECT_THAT(errorsOf("{\"objects\": [}").at(0), testing::StartsWith("X.json: malformed JSON"));
  EXPECT_THAT(errorsOf("[]"),
              testing::ElementsAre("X.json: expected an object with an \"objects\" list"));
}

TEST_F(SceneFiles, AllErrorsOfAFileAreReportedAndNoSceneResults) {
  auto result = engine::parseScene(
      R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}, {"name": "B", "x": 1}]})",
      "X.json", registry);
  EXPECT_EQ(result.scene, nullptr);
  EXPECT_EQ(result.errors.size(), 2u);
}

TEST_F(SceneFiles, ABrokenSceneIsNotLoadedAndTheRuntimeGoesOn) {
  testsupport::TestRuntime app;
  app.registry.add<Probe>("Probe");
  app.scenes.scene("Good", R"([{"name": "A"}])");
  app.scenes.write("Bad.json", "{\"objects\": [{\"name\": \"B\", \"components\": [{}]}]}");
  app.start("Good");
  app->loadScene("Bad");
  app->frame(0.1);
  EXPECT_EQ(app->activeSceneName(), "Good");
  EXPECT_TRUE(app->log().contains("Scene \"Bad\" could not be loaded"));
  EXPECT_TRUE(app->log().contains("Bad.json: B: a component needs a \"type\""));
}

TEST_F(SceneFiles, SceneNamesCannotReachOutsideTheFolder) {
  testsupport::SceneFolder folder;
  engine::SceneLibrary library(folder.path(), registry);
  std::vector<std::string> errors;
  EXPECT_EQ(library.get("../etc/passwd", errors), nullptr);
  EXPECT_THAT(errors, testing::ElementsAre("\"../etc/passwd\" is not a scene name"));
}

TEST_F(SceneFiles, ParsedScenesAreCachedAndTheManifestNamesTheFirst) {
  testsupport::SceneFolder folder;
  folder.scene("One", R"([{"name": "A"}])");
  folder.first("One");
  engine::SceneLibrary library(folder.path(), registry);
  std::string error;
  EXPECT_EQ(library.firstScene(error), "One");
  std::vector<std::string> errors;
  auto first = library.get("One", errors);
  std::filesystem::remove(folder.path() / "One.json");
  EXPECT_EQ(library.get("One", errors), first);
  EXPECT_EQ(first->name, "One");

  // Preloaded scenes need their files no more; a broken one is left for its load to report.
  folder.scene("Two", R"([{"name": "B"}])");
  folder.scene("Broken", R"([{"name": "B", "colour": 1}])");
  EXPECT_EQ(library.preload(), 1u);
  std::filesystem::remove(folder.path() / "Two.json");
  EXPECT_NE(library.get("Two", errors), nullptr);
  EXPECT_EQ(library.get("Broken", errors), nullptr);
  EXPECT_FALSE(errors.empty());
}

}  // namespace
