// The content check of a parsed scene: the fields the app needs that the scene leaves unset.
#include <algorithm>

#include "engine/scene_data.h"

namespace engine {

namespace {

// Why a value of a required field counts as unset; empty when it is set.
struct UnsetReason {
  // A text given as "" is reported just like a field that was left out.
  std::string operator()(const std::string& s) const { return s.empty() ? "not set" : ""; }
  // Numbers, flags, colours and points have no unset value: once given, even 0 or false counts as
  // set.
  std::string operator()(long long) const { return {}; }
  std::string operator()(double) const { return {}; }
  std::string operator()(bool) const { return {}; }
  std::string operator()(const Color&) const { return {}; }
  std::string operator()(const Vec2&) const { return {}; }
  std::string operator()(const TextList& list) const { return list.empty() ? "empty" : ""; }
  std::string operator()(const ObjectPath& p) const { return p.path.empty() ? "not set" : ""; }
  std::string operator()(const std::vector<ObjectPath>& list) const {
    if (list.empty()) return "empty";
    // The first empty entry is named, counted from zero: the paths "A", "" give "entry 1 is not
    // set".
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].path.empty()) return "entry " + std::to_string(i) + " is not set";
    }
    return {};
  }
  std::string operator()(const std::vector<ButtonBinding>& list) const {
    return list.empty() ? "empty" : "";
  }
};

}  // namespace

// Goes by the type's field descriptions, not by the given fields, since a field left out of the
// file appears only there. An empty result means nothing required is unset.
Errors unsetRequiredFields(const SceneData& scene) {
  Errors unset;
  forEachPart(scene, [&](const std::string& path, const ComponentData& part) {
    for (const auto& field : part.type->fields()) {
      if (!field.required) continue;
      // Fields are matched by the address of their description, so fields() must hand out the same
      // objects the reader stored pointers to.
      const auto given = std::find_if(part.fields.begin(), part.fields.end(),
                                      [&](const auto& f) { return f.first == &field; });
      const std::string reason =
          given == part.fields.end() ? "not set" : std::visit(UnsetReason{}, given->second);
      if (!reason.empty()) {
        unset.push_back(scene.file + ": " + path + " " + part.type->name() + "." + field.name +
                        ": required, but " + reason);
      }
    }
  });
  return unset;
}

}  // namespace engine
