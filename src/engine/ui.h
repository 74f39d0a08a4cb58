#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/color.h"
#include "engine/shared_list.h"

namespace engine {

class Object;
template <class T>
class TypeBuilder;

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;
  bool operator==(const Vec2&) const = default;
};

// A picture by its asset name (a file under the content's pictures folder, without extension).
struct Picture {
  std::string name;
  bool empty() const { return name.empty(); }
  bool operator==(const Picture&) const = default;
};

// The pictures of a list field, kept as the scene data's own list of names.
class PictureList {
 public:
  PictureList() = default;
  explicit PictureList(TextList names) : names_(std::move(names)) {}
  std::size_t size() const { return names_.size(); }
  bool empty() const { return names_.empty(); }
  Picture operator[](std::size_t i) const { return Picture{names_[i]}; }
  const TextList& names() const { return names_; }
  bool operator==(const PictureList&) const = default;

 private:
  TextList names_;
};

// A scene of the app by its name (a file of the scenes folder, without extension). Fields of this
// type are checked against the app's scenes when their scene is read.
struct SceneName {
  std::string name;
  bool empty() const { return name.empty(); }
  bool operator==(const SceneName&) const = default;
};

// The UI elements an object can carry, at most one of each. Each describes its fields once, as
// component types do, and scene files write it as a key of its object ("camera", "image",
// "text", "button", "rect"); see ComponentRegistry.

struct Camera {
  static void describe(TypeBuilder<Camera>& t);
  Color background{0.0f, 0.0f, 0.0f, 1.0f};
};

struct Image {
  static void describe(TypeBuilder<Image>& t);
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  Picture picture;
  // The picture keeps its shape: fitted inside the rect and centred, instead of stretched to it.
  bool preserveAspect = false;
};

enum class TextAlign { Left, Center, Right };

struct Text {
  static void describe(TypeBuilder<Text>& t);
  std::string text;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  int fontSize = 36;
  TextAlign align = TextAlign::Center;
};

// The argument a button passes to the operation it is bound to.
using OperationArgument = std::variant<std::monostate, int, std::string>;

// One listener of a button: an operation of a component on an object of the same scene.
struct ButtonBinding {
  std::string objectPath;        // from the scene's root
  std::weak_ptr<Object> target;  // resolved when the scene is built
  std::string componentType;
  std::string operation;
  OperationArgument argument;
};

struct Button {
  static void describe(TypeBuilder<Button>& t);
  bool interactable = true;
  std::vector<ButtonBinding> onClick;
};

// A UI rectangle laid out in its parent: anchors as fractions of the parent from its lower-left
// corner, offsets in pixels of the lower-left and upper-right corners from their anchors.
struct RectLayout {
  static void describe(TypeBuilder<RectLayout>& t);
  Vec2 anchorMin{0.0f, 0.0f};
  Vec2 anchorMax{1.0f, 1.0f};
  Vec2 offsetMin{0.0f, 0.0f};
  Vec2 offsetMax{0.0f, 0.0f};
  Vec2 pivot{0.5f, 0.5f};
};

}  // namespace engine
