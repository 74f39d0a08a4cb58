#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "engine/scene_data.h"

namespace cli {

// A scene's object tree as its file gives it, one object a line, indented by depth: the path,
// "(hidden)" when not shown, then each element and component with the fields the scene sets
// (references by path, texts quoted) and, for buttons, the operations they are bound to.
void printObjects(const engine::SceneData& scene, std::ostream& out);

// One object of a scene as `printObjects` writes it, without its children: its path and its
// elements and components, each a line indented by `indent`.
void printObject(const engine::ObjectData& object, const std::string& path,
                 const std::string& indent, std::ostream& out);
// The object of the scene's file at `path`, or nullptr.
const engine::ObjectData* findObjectData(const engine::SceneData& scene, std::string_view path);

// A field value of scene data as `printObjects` writes it.
std::string sceneValueText(const engine::SceneFieldValue& value);

}  // namespace cli
