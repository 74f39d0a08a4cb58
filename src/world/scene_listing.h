#pragma once

#include <ostream>
#include <string>

#include "engine/scene_data.h"

namespace cli {

// A scene's object tree as its file gives it, one object a line, indented by depth: the path,
// "(hidden)" when not shown, then each element and component with the fields the scene sets
// (references by path, texts quoted) and, for buttons, the operations they are bound to.
void printObjects(const engine::SceneData& scene, std::ostream& out);

// A field value of scene data as `printObjects` writes it.
std::string sceneValueText(const engine::SceneFieldValue& value);

}  // namespace cli
