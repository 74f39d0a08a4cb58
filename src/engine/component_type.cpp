#include "engine/component_type.h"

namespace engine {

std::string_view fieldKindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Text:
      return "text";
    case FieldKind::Integer:
      return "integer";
    case FieldKind::Float:
      return "number";
    case FieldKind::Bool:
      return "truth value";
    case FieldKind::SceneName:
      return "scene name";
    case FieldKind::TextList:
      return "list of texts";
    case FieldKind::Picture:
      return "picture";
    case FieldKind::PictureList:
      return "list of pictures";
    case FieldKind::ObjectRef:
      return "object reference";
    case FieldKind::ComponentRef:
      return "component reference";
    case FieldKind::CameraRef:
      return "camera reference";
    case FieldKind::ImageRef:
      return "image reference";
    case FieldKind::TextRef:
      return "text reference";
    case FieldKind::ButtonRef:
      return "button reference";
    case FieldKind::RectRef:
      return "rectangle reference";
    case FieldKind::ObjectRefList:
      return "list of object references";
    case FieldKind::ImageRefList:
      return "list of image references";
  }
  return "unknown";
}

const FieldDescription* ComponentType::field(std::string_view name) const {
  for (const auto& f : fields_) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

const OperationDescription* ComponentType::operation(std::string_view name) const {
  for (const auto& op : operations_) {
    if (op.name == name) return &op;
  }
  return nullptr;
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.get();
}

}  // namespace engine
