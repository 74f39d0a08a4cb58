// Making a scene's objects and components from its parsed data.
#include "engine/runtime.h"
#include "engine/scene_data.h"

namespace engine {

class SceneBuilder {
 public:
  SceneBuilder(Runtime& runtime, const SceneData& scene) : runtime_(runtime), scene_(scene) {}

  void build() {
    for (const auto& data : scene_.objects)
      make(data, nullptr);
    for (auto& [component, data] : components_)
      setFields(*component, *data);
    for (auto& [object, data] : buttons_)
      bindButton(*object, *data);
    for (Object* object : created_)
      runtime_.awaken(*object);
  }

 private:
  void make(const ObjectData& data, Object* parent) {
    Object& o = runtime_.createObject(data.name, parent);
    o.active_ = data.active;
    o.camera = data.camera;
    o.image = data.image;
    o.text = data.text;
    o.button = data.button;
    o.rect = data.rect;
    if (data.button) buttons_.emplace_back(&o, &data);
    if (!parent) sceneRoots_.push_back(&o);
    created_.push_back(&o);
    for (const auto& cd : data.components) {
      auto owned = cd.type->create();
      Component& c = *owned;
      runtime_.registerComponent(c, o, *cd.type);
      c.enabled_ = cd.enabled;
      o.components_.push_back(std::move(owned));
      components_.emplace_back(&c, &cd);
    }
    for (const auto& child : data.children)
      make(child, &o);
  }

  Object* resolve(const ObjectPath& p) const {
    if (p.path.empty()) return nullptr;
    const auto slash = p.path.find('/');
    const std::string head = p.path.substr(0, slash);
    for (Object* root : sceneRoots_) {
      if (root->name() != head) continue;
      if (slash == std::string::npos) return root;
      if (Object* found = root->find(std::string_view(p.path).substr(slash + 1))) return found;
    }
    return nullptr;
  }

  void setFields(Component& c, const ComponentData& data) {
    for (const auto& [field, value] : data.fields) {
      FieldValue v = std::visit(
          [&](const auto& x) -> FieldValue {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, ObjectPath>) {
              return resolve(x);
            } else if constexpr (std::is_same_v<X, std::vector<ObjectPath>>) {
              std::vector<Object*> objects;
              for (const auto& p : x)
                objects.push_back(resolve(p));
              return objects;
            } else {
              return x;
            }
          },
          value);
      const std::string error = field->set(c, v);
      if (!error.empty()) {
        runtime_.log().error(c.object().path() + ": " + c.type().name() + "." + field->name + ": " +
                             error);
      }
    }
  }

  void bindButton(Object& o, const ObjectData&) {
    for (auto& binding : o.button->onClick) {
      if (Object* target = resolve(ObjectPath{binding.objectPath})) {
        binding.target = target->weak_from_this();
      }
    }
  }

  Runtime& runtime_;
  const SceneData& scene_;
  std::vector<Object*> sceneRoots_;
  std::vector<Object*> created_;
  std::vector<std::pair<Component*, const ComponentData*>> components_;
  std::vector<std::pair<Object*, const ObjectData*>> buttons_;
};

void Runtime::instantiate(const SceneData& scene) {
  SceneBuilder builder(*this, scene);
  builder.build();
}

}  // namespace engine
