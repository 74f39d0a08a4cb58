/*
 * Checks how scene files become scene data, and that a faulty file gives exact error texts in
 * place of a scene. The fixture registers the component types and hands texts straight to the
 * parser, with a scene list that knows just "Two". Other tests write files to a folder and go
 * through a library, which adds the check of names, the cache and the manifest, or through a whole
 * runtime, which logs a failed load and keeps the scene it has. A type must be registered before a
 * text that uses it is parsed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include <typeindex>
#include <utility>

#include "engine/runtime.h"
#include "engine/scene_data.h"
#include "support/lifecycle_probe.h"
#include "support/test_runtime.h"

namespace {

using testsupport::Probe;

// Has fields of many kinds, from plain values through lists to references, so that one component
// can show how each is filled and how each is refused.
class Painter : public engine::Component {
 public:
  // The names given here are the keys under "fields" in a file and also the field names in the
  // error texts. Renaming one breaks the scenes and the expected errors below.
  static void describe(engine::TypeBuilder<Painter>& t) {
    t.field("title", &Painter::title)
        .field("count", &Painter::count)
        .field("delay", &Painter::delay)
        .field("flag", &Painter::flag)
        .field("next", &Painter::next)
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
  engine::SceneName next;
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
  // Takes the place of the app's list of scenes when a text is parsed without a library. A scene
  // field may hold "Two", and any other name is an error.
  static bool onlyTwoExists(std::string_view name) { return name == "Two"; }
  // Gives either a finished scene that cannot be changed or the list of all errors, never a
  // half-filled scene.
  engine::Expected<std::shared_ptr<const engine::SceneData>, engine::Errors> parse(
      const std::string& text) {
    return engine::parseScene(text, "X.json", registry, onlyTwoExists);
  }
  // A text that parses gives an empty list, so a case that expects an error fails on the
  // comparison when the error does not come.
  std::vector<std::string> errorsOf(const std::string& text) {
    auto parsed = parse(text);
    return parsed ? std::vector<std::string>() : parsed.error();
  }
  engine::ComponentRegistry registry;
};

TEST_F(SceneFiles, FieldsAndReferencesAreFilledFromTheFile) {
  testsupport::TestRuntime app;
  app.registry.add<Probe>("Probe");
  app.registry.add<Painter>("Painter");
  // The "next" field below names this scene. Without it the name would be refused and S would not
  // load.
  app.scenes.scene("Two", "[]");
  // A reference is the path of names from the top of the scene, even between siblings: W reaches
  // Label as "Canvas/Label". A null leaves a reference unset and is no error.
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
  // The message is built only when the check fails, so front() is not called on an empty list.
  ASSERT_TRUE(app->log().lines().empty()) << app->log().lines().front();
  auto* p = app->find("Canvas/W")->component<Painter>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->title, "T");
  EXPECT_EQ(p->count, 3);
  EXPECT_FLOAT_EQ(p->delay, 1.5f);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->next.name, "Two");
  EXPECT_THAT(p->names, testing::ElementsAre("a", "b"));
  EXPECT_EQ(p->pictures.at(1).name, "p2");
  EXPECT_EQ(p->label->text, "x");
  EXPECT_EQ(p->label->align, engine::TextAlign::Left);
  EXPECT_FALSE(p->panel);
  // The reference must lead to the very component that the object carries, not to an equal one.
  EXPECT_EQ(p->probe.get(), app->find("Canvas/P")->component<Probe>());
  // A null in a list keeps its place, so the list has two entries and the second is unset. The
  // size is asserted because the next lines index into the list.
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
  // Each case has one fault and must give exactly one error. The quoted value is the JSON printed
  // without spaces, so ["a", 1] comes out as ["a",1]. The large numbers lie outside -2147483648 to
  // 2147483647. 4294967344 is 2^32 + 48, so cutting it to 32 bits would give a believable font
  // size of 48, and the range must be checked before the value is narrowed.
  const Case cases[] = {
      // Objects and components.
      {R"([{"active": true}])", "X.json: an object needs a non-empty \"name\""},
      {R"([{"name": "A", "colour": 1}])", "X.json: A: unknown key \"colour\""},
      {R"([{"name": "A", "components": [{"type": "Nope"}]}])",
       "X.json: A: unknown component type \"Nope\""},
      {R"([{"name": "A", "components": [{"type": "text"}]}])",
       "X.json: A: \"text\" is a UI element, written as a key of its object"},
      {R"([{"name": "A", "components": [{"type": "Painter", "fields": {"titel": "x"}}]}])",
       "X.json: A Painter: unknown field \"titel\"; did you mean \"title\"?"},
      // Values of every kind, in components and in elements alike.
      {R"([{"name": "A", "components": [{"type": "Painter", "fields": {"count": "3"}}]}])",
       "X.json: A Painter.count: expected an integer, not \"3\""},
      {R"([{"name": "A", "components": [{"type": "Painter", "fields": {"count": 3000000000}}]}])",
       "X.json: A Painter.count: expected a 32-bit integer, not 3000000000"},
      {R"([{"name": "A", "components": [{"type": "Painter", "fields": {"names": ["a", 1]}}]}])",
       "X.json: A Painter.names: expected a list of texts, not [\"a\",1]"},
      {R"([{"name": "A", "components": [{"type": "Painter", "fields": {"label": 3}}]}])",
       "X.json: A Painter.label: expected a text reference, not 3"},
      {R"([{"name": "A", "components": [{"type": "Painter", "fields": {"probe": 3}}]}])",
       "X.json: A Painter.probe: expected a Probe reference, not 3"},
      {R"([{"name": "A", "text": {"size": 3}}])", "X.json: A text: unknown field \"size\""},
      {R"([{"name": "A", "text": {"text": "x", "fontSize": 0}}])",
       "X.json: A text.fontSize: expected an integer of at least 1, not 0"},
      {R"([{"name": "A", "text": {"text": "x", "fontSize": 4294967344}}])",
       "X.json: A text.fontSize: expected a 32-bit integer, not 4294967344"},
      {R"([{"name": "A", "text": {"align": "middle"}}])",
       "X.json: A text.align: expected one of \"left\", \"center\", \"right\", not \"middle\""},
      {R"([{"name": "A", "image": {"color": "red"}}])",
       "X.json: A image.color: expected a colour text like \"#RRGGBBAA\", not \"red\""},
      {R"([{"name": "A", "image": 3}])", "X.json: A image: expected a JSON object, not 3"},
      {R"([{"name": "A", "rect": {"pivot": [1]}}])",
       "X.json: A rect.pivot: expected two numbers [x, y], not [1]"},
      // Names of scenes are checked against the app's scenes.
      {R"([{"name": "A", "components": [{"type": "Painter", "fields": {"next": "Nowhere"}}]}])",
       "X.json: A Painter.next: no scene \"Nowhere\" in the app's scenes"},
      // References: the object must exist and carry the type the field refers to.
      {R"([{"name": "A", "components": [{"type": "Painter", "fields": {"panel": "B/C"}}]}])",
       "X.json: A Painter.panel: no object \"B/C\" in the scene"},
      {R"([{"name": "A", "components": [{"type": "Painter", "fields": {"label": "A"}}]}])",
       "X.json: A Painter.label: object \"A\" has no text"},
      {R"([{"name": "A", "components": [{"type": "Painter", "fields": {"images": ["A"]}}]}])",
       "X.json: A Painter.images: object \"A\" has no image"},
      // A component of another type is not one of the field's type.
      {R"([{"name": "A", "components": [{"type": "Painter", "fields": {"probe": "A"}}]}])",
       "X.json: A Painter.probe: object \"A\" has no Probe"},
      // Button listeners.
      {R"([{"name": "A", "button": {"onClick": [{"object": "A"}]}}])",
       "X.json: A button.onClick: a listener needs \"object\", \"component\" and "
       "\"operation\" texts"},
      {R"([{"name": "A", "components": [{"type": "Probe"}], "button": {"onClick": [
            {"object": "A", "component": "Probe", "operation": "Count", "argument": -3000000000}]}}])",
       "X.json: A button.onClick: an integer argument must be a 32-bit integer, not -3000000000"},
      {R"([{"name": "A", "button": {"onClick": [{"object": "B", "component": "Probe",
            "operation": "Ping"}]}}])",
       "X.json: A button.onClick: Probe.Ping: no object \"B\" in the scene"},
      {R"([{"name": "A", "button": {"onClick": [{"object": "A", "component": "Probe",
            "operation": "Ping"}]}}])",
       "X.json: A button.onClick: Probe.Ping: \"A\" has no Probe"},
      {R"([{"name": "A", "components": [{"type": "Probe"}], "button": {"onClick": [
            {"object": "A", "component": "Probe", "operation": "Pong"}]}}])",
       "X.json: A button.onClick: Probe has no operation \"Pong\"; did you mean \"Ping\"?"},
      {R"([{"name": "A", "components": [{"type": "Probe"}], "button": {"onClick": [
            {"object": "A", "component": "Probe", "operation": "Count"}]}}])",
       "X.json: A button.onClick: Probe.Count takes an integer argument"},
      {R"([{"name": "A", "components": [{"type": "Probe"}], "button": {"onClick": [
            {"object": "A", "component": "Probe", "operation": "Ping", "argument": "x"}]}}])",
       "X.json: A button.onClick: Probe.Ping takes no argument"},
  };
  for (const auto& c : cases) {
    // The cases hold only the list, and the object that a scene file must have at its top is added
    // here.
    const std::string text = std::string("{\"objects\": ") + c.objects + "}";
    EXPECT_THAT(errorsOf(text), testing::ElementsAre(c.error)) << c.objects;
  }
  // Only the start is compared, since what follows is the JSON library's own wording.
  EXPECT_THAT(errorsOf("{\"objects\": [}").at(0), testing::StartsWith("X.json: malformed JSON"));
  EXPECT_THAT(errorsOf("[]"),
              testing::ElementsAre("X.json: expected an object with an \"objects\" list"));
}

// Texts that once stopped or crashed the app, and what they give now.
std::string nested(std::size_t levels, const std::string& open, const std::string& inner,
                   const std::string& close) {
  // For example, nested(2, "[", "x", "]") gives "[[x]]". With one level it simply puts the inner
  // text between open and close.
  std::string text;
  for (std::size_t i = 0; i < levels; ++i)
    text += open;
  text += inner;
  for (std::size_t i = 0; i < levels; ++i)
    text += close;
  return text;
}

TEST_F(SceneFiles, HostileFilesGiveAnErrorNamingTheFileAndLine) {
  struct Case {
    std::string text;
    std::string error;
  };
  // The depth counts from the top of the file: 95 lists inside the object and its "objects" list
  // make 97 levels, which is within 100. An excerpt has at most 40 bytes: a bracket, a quote and
  // 38 letters fill it. In the last case a quote and 38 letters make 39, and the two-byte
  // character would end at 41, so it is left out whole.
  const Case cases[] = {
      // A number too big for a double: the JSON library's own failure, not a parse error.
      {"{\"objects\": [\n{\"name\": \"A\", \"components\": [{\"type\": \"Painter\",\n"
       "  \"fields\": {\"delay\": 1e400}}]}]}",
       "X.json: line 3: malformed JSON: [json.exception.out_of_range.406] number overflow parsing "
       "'1e400'"},
      // 10,000 nested children once overflowed the parser's stack.
      {"{\"objects\": [\n" + nested(10000, "{\"name\": \"A\", \"children\": [", "", "]}") + "]}",
       "X.json: line 2: lists and objects nested deeper than 100 levels"},
      // An entry of 100,000 nested lists once crashed while its excerpt was printed.
      {"{\"objects\": [" + nested(100000, "[", "", "]") + "]}",
       "X.json: line 1: lists and objects nested deeper than 100 levels"},
      // Under the limit the entry is quoted from its start only, however much follows.
      {"{\"objects\": [" + nested(95, "[", "", "]") + "]}",
       "X.json: an object entry must be a JSON object, not " + std::string(40, '[') + "..."},
      {"{\"objects\": [[" + nested(1, "\"", std::string(1000000, 'x'), "\"") + ", 1]]}",
       "X.json: an object entry must be a JSON object, not [\"" + std::string(38, 'x') + "..."},
      // A cut never splits a character.
      {"{\"objects\": [\"" + std::string(38, 'x') + "\xc3\xa9\"]}",
       "X.json: an object entry must be a JSON object, not \"" + std::string(38, 'x') + "..."},
  };
  for (const auto& c : cases) {
    // On failure only the first 200 bytes of the text are shown, as one of the cases is over a
    // megabyte long.
    EXPECT_THAT(errorsOf(c.text), testing::ElementsAre(c.error)) << c.text.substr(0, 200);
  }
}

TEST_F(SceneFiles, AllErrorsOfAFileAreReportedAndNoSceneResults) {
  auto result = parse(
      R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}, {"name": "B", "x": 1}]})");
  ASSERT_FALSE(result);
  // The unknown type in A does not stop the parser from going on to the unknown key in B.
  EXPECT_EQ(result.error().size(), 2u);
}

TEST_F(SceneFiles, ABrokenSceneIsNotLoadedAndTheRuntimeGoesOn) {
  testsupport::TestRuntime app;
  app.registry.add<Probe>("Probe");
  app.scenes.scene("Good", R"([{"name": "A"}])");
  // write() takes the text of the whole file, with its "objects" key, where scene() takes only the
  // list.
  app.scenes.write("Bad.json", "{\"objects\": [{\"name\": \"B\", \"components\": [{}]}]}");
  app.start("Good");
  app->loadScene("Bad");
  // After this frame the old scene is still active. The log has one line for the failed load as
  // well as the parser's own error, which names the file and the object.
  app->frame(0.1);
  EXPECT_EQ(app->activeSceneName(), "Good");
  EXPECT_TRUE(app->log().contains("Scene \"Bad\" could not be loaded"));
  EXPECT_TRUE(app->log().contains("Bad.json: B: a component needs a \"type\""));
}

TEST_F(SceneFiles, SceneNamesCannotReachOutsideTheFolder) {
  testsupport::SceneFolder folder;
  engine::SceneLibrary library(folder.path(), registry);
  // The refusal is about the name itself. It differs from the "no scene" error that a well-formed
  // name gives when its file cannot be had.
  auto escaped = library.get("../etc/passwd");
  ASSERT_FALSE(escaped);
  EXPECT_THAT(escaped.error(), testing::ElementsAre("\"../etc/passwd\" is not a scene name"));
}

TEST_F(SceneFiles, ParsedScenesAreCachedAndTheManifestNamesTheFirst) {
  testsupport::SceneFolder folder;
  folder.scene("One", R"([{"name": "A"}])");
  folder.first("One");
  engine::SceneLibrary library(folder.path(), registry);
  EXPECT_EQ(library.firstScene().value(), "One");
  auto first = library.get("One").value();
  std::filesystem::remove(folder.path() / "One.json");
  // The file is gone by now, so this answer can only come from the cache.
  EXPECT_EQ(library.get("One").value(), first);
  EXPECT_EQ(first->name, "One");

  // Preloaded scenes need their files no more; a broken one is left for its load to report.
  folder.scene("Two", R"([{"name": "B"}])");
  folder.scene("Broken", R"([{"name": "B", "colour": 1}])");
  // Three scenes are known by now, but One is parsed already and Broken fails, so Two is the only
  // one counted.
  EXPECT_EQ(library.preload(), 1u);
  std::filesystem::remove(folder.path() / "Two.json");
  EXPECT_TRUE(library.get("Two"));
  // The failure during preload() does not use up the error: asking for the scene gives it in full.
  auto broken = library.get("Broken");
  ASSERT_FALSE(broken);
  EXPECT_THAT(broken.error(), testing::ElementsAre("Broken.json: B: unknown key \"colour\""));
}

TEST_F(SceneFiles, AFileTheJsonLibraryCannotReadIsAnErrorOfItsLoadAndOfNothingElse) {
  testsupport::SceneFolder folder;
  folder.scene("One", R"([{"name": "A"}])");
  folder.scene("Huge", R"([{"name": "A", "rect": {"pivot": [1e400, 0]}}])");
  engine::SceneLibrary library(folder.path(), registry);
  // Only One is counted. The number that is too big makes Huge fail on its own and must not end
  // the preload with an exception.
  EXPECT_EQ(library.preload(), 1u);
  EXPECT_TRUE(library.get("One"));
  EXPECT_THAT(library.get("Huge").error(),
              testing::ElementsAre(testing::StartsWith("Huge.json: line 1: malformed JSON: ")));

  // The first two errors carry a line number put in by the engine. The cut-off text gets none
  // there, since the JSON library's parse error names the line in its own message.
  const std::pair<std::string, std::string> manifests[] = {
      {"{\"first\":\n1e400}", "manifest.json: line 2: malformed JSON: "},
      {"{\"first\": " + nested(200, "[", "", "]") + "}",
       "manifest.json: line 1: lists and objects nested deeper than 100 levels"},
      {"{\"first\": ", "manifest.json: malformed JSON: [json.exception.parse_error.101]"},
  };
  for (const auto& [text, error] : manifests) {
    // The same library is asked after each rewrite, so the manifest has to be read anew and an
    // earlier failure must not be kept.
    folder.write("manifest.json", text);
    auto first = library.firstScene();
    ASSERT_FALSE(first) << text;
    EXPECT_THAT(first.error().message, testing::StartsWith(error));
  }
}

// A manifest or a scene that is not a regular file, or larger than a scene may be, is refused
// before it is read: a link to a device or a pipe would be read for ever.
TEST_F(SceneFiles, AFileThatIsNotARegularFileOfASceneSizeIsRefusedUnread) {
  testsupport::SceneFolder folder;
  folder.scene("One", R"([{"name": "A"}])");
  const auto make = [&](const std::string& file, const std::string& kind) {
    const std::filesystem::path path = folder.path() / file;
    if (kind == "pipe") {
      // In a lambda this assertion ends only the lambda. The failure is recorded, but the test
      // itself goes on.
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else if (kind == "huge") {
      folder.write(file, "{}");
      // One byte over the limit of 16 * 1024 * 1024 = 16777216 is the smallest size that must be
      // refused.
      std::filesystem::resize_file(path, engine::kMaxSceneFileBytes + 1);  // sparse
    } else {
      // Any other kind is itself the path that the link leads to.
      std::filesystem::create_symlink(kind, path);
    }
  };
  const struct {
    const char* kind;
    const char* refusal;
  } cases[] = {
      {"pipe", "is not a regular file"},
      {"/dev/zero", "is not a regular file"},
      {"/dev/urandom", "is not a regular file"},
      {"huge", "is larger than its limit of 16777216 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // A pipe or a link cannot be made where a file already stands, so those of the last round go
    // first. Removing a link leaves its target alone, and in the first round there is nothing to
    // remove, which is no error.
    std::filesystem::remove(folder.path() / "manifest.json");
    std::filesystem::remove(folder.path() / "Two.json");
    make("manifest.json", c.kind);
    make("Two.json", c.kind);
    // A new library for each kind, so that nothing cached in an earlier round can answer.
    engine::SceneLibrary library(folder.path(), registry);
    const auto first = library.firstScene();
    ASSERT_FALSE(first);
    EXPECT_EQ(first.error().message, (folder.path() / "manifest.json").string() + " " + c.refusal);
    // One still loads, and the refused Two is passed over without stopping the preload.
    EXPECT_EQ(library.preload(), 1u);
    const auto two = library.get("Two");
    ASSERT_FALSE(two);
    // A scene whose file is there but refused is reported as no scene, with the reason in
    // brackets.
    EXPECT_THAT(two.error(),
                testing::ElementsAre("no scene \"Two\" (" + (folder.path() / "Two.json").string() +
                                     " " + c.refusal + ")"));
  }
}

// Fields the app needs set, as a content check sees them ahead of any run.
class Needy : public engine::Component {
 public:
  // required() fills a field just as field() does, but also marks it for unsetRequiredFields().
  // The note is not marked, so it may stay empty.
  static void describe(engine::TypeBuilder<Needy>& t) {
    t.required("title", &Needy::title)
        .required("next", &Needy::next)
        .required("target", &Needy::target)
        .required("images", &Needy::images)
        .field("note", &Needy::note);
  }
  std::string title;
  engine::SceneName next;
  engine::ObjectRef target;
  std::vector<engine::ImageRef> images;
  std::string note;
};

TEST_F(SceneFiles, UnsetRequiredFieldsAreReportedWithTheFileTheObjectAndTheField) {
  registry.add<Needy>("Needy");
  struct Case {
    const char* fields;
    std::vector<std::string> unset;
  };
  // An empty text and a null reference count as not set. A list that is left out is "not set", one
  // written as [] is "empty", and a null inside it is named by its index from 0, so the second
  // entry is entry 1. The errors come in the order in which describe() names the fields.
  const Case cases[] = {
      {R"({"title": "T", "next": "Two", "target": "Box", "images": ["Box/Pic"], "note": ""})", {}},
      {R"({})",
       {"X.json: Box/N Needy.title: required, but not set",
        "X.json: Box/N Needy.next: required, but not set",
        "X.json: Box/N Needy.target: required, but not set",
        "X.json: Box/N Needy.images: required, but not set"}},
      {R"({"title": "", "next": "Two", "target": null, "images": []})",
       {"X.json: Box/N Needy.title: required, but not set",
        "X.json: Box/N Needy.target: required, but not set",
        "X.json: Box/N Needy.images: required, but empty"}},
      {R"({"title": "T", "next": "Two", "target": "Box", "images": ["Box/Pic", null]})",
       {"X.json: Box/N Needy.images: required, but entry 1 is not set"}},
  };
  for (const auto& c : cases) {
    auto scene = parse(std::string(R"({"objects": [{"name": "Box", "children": [
        {"name": "Pic", "image": {}},
        {"name": "N", "components": [{"type": "Needy", "fields": )") +
                       c.fields + "}]}]}]}");
    // An unset required field is no parse error: the scene must parse, and the check is a separate
    // step on the result.
    ASSERT_TRUE(scene) << testing::PrintToString(scene.error());
    EXPECT_THAT(engine::unsetRequiredFields(**scene), testing::ElementsAreArray(c.unset))
        << c.fields;
  }
}

TEST_F(SceneFiles, ASceneThatNamesAMissingSceneFailsToLoadAndSaysWhichField) {
  testsupport::TestRuntime app;
  app.registry.add<Painter>("Painter");
  app.registry.add<Probe>("Probe");
  app.scenes.scene("Start", R"([{"name": "A"}])");
  app.scenes.scene("Lost", R"([{"name": "W", "components": [
      {"type": "Painter", "fields": {"next": "Gone"}}]}])");
  app.start("Start");
  EXPECT_EQ(app.library->preload(), 0u);  // Start is parsed already, and Lost does not parse
  app->loadScene("Lost");
  app->frame(0.1);
  EXPECT_EQ(app->activeSceneName(), "Start");
  // The lines are compared as a whole list, so this also shows that the earlier preload(), which
  // failed on the same scene, logged nothing.
  EXPECT_THAT(app->log().lines(),
              testing::ElementsAre("Scene \"Lost\" could not be loaded",
                                   "Lost.json: W Painter.next: no scene \"Gone\" in the app's "
                                   "scenes"));
  // Once the scene exists, the name is good.
  app.scenes.scene("Gone", "[]");
  // The failed parse is not remembered. The file of Lost has not changed, yet it is parsed again
  // and its "next" is looked up among the scenes there are now.
  app->loadScene("Lost");
  app->frame(0.1);
  EXPECT_EQ(app->activeSceneName(), "Lost");
}

// The registry tells every type apart, those of an anonymous namespace (Painter) from the named
// ones too, on every CPU: on 32-bit ARM, GCC's type_index does not order those two kinds.
TEST_F(SceneFiles, EachRegisteredTypeIsFoundByItsOwnIdentity) {
  // The fixture registers only Painter and Probe. The rect, camera and text types are in the
  // registry from the start.
  const std::pair<std::type_index, const char*> cases[] = {
      {typeid(Painter), "Painter"},         {typeid(Probe), "Probe"},
      {typeid(engine::RectLayout), "rect"}, {typeid(engine::Camera), "camera"},
      {typeid(engine::Text), "text"},
  };
  for (const auto& [identity, name] : cases) {
    SCOPED_TRACE(name);
    const engine::ComponentType* type = registry.find(identity);
    // An identity that is not found gives null, so this must hold before the name is read.
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->name(), name);
  }
}

using SceneFilesDeathTest = SceneFiles;

// GoogleTest runs suites whose name ends in DeathTest before the others, which is why the fixture
// has a second name. Each statement runs in a child process, so the registry here stays as SetUp()
// left it for the next line. The first line repeats both a name and a type, and the error is the
// one about the name, so names are checked first. "text" is taken without being registered here,
// and "Artist" is a free name for a type already known.
TEST_F(SceneFilesDeathTest, ATypeNameOrATypeRegisteredTwiceStopsTheProcess) {
  EXPECT_DEATH(registry.add<Painter>("Probe"), "type name \"Probe\" registered twice");
  EXPECT_DEATH(registry.add<Painter>("text"), "type name \"text\" registered twice");
  EXPECT_DEATH(registry.add<Painter>("Artist"), "type \"Painter\" registered again as \"Artist\"");
}

}  // namespace
