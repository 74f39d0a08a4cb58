// Making a scene's objects, elements and components from its parsed data.
#include "engine/runtime.h"
#include "engine/scene_data.h"

namespace engine {

// Turns parsed scene data into live objects in passes: make() creates the tree depth first and
// records what it made, the recorded elements and then components get their fields, and the
// objects are awakened last. The records hold pointers into the SceneData and to the created
// parts, so the scene must outlive the builder and its lists must stay unchanged meanwhile.
// References are looked up by path below this scene's own roots, not in the whole runtime.
class SceneBuilder {
 public:
  SceneBuilder(Runtime& runtime, const SceneData& scene) : runtime_(runtime), scene_(scene) {}

  // Every object, element and component is made before any field is set, so that references
  // between them resolve whatever their order in the file.
  void build() {
    for (const auto& data : scene_.objects)
      make(data, nullptr);
    for (auto& [object, data] : elements_)
      setElementFields(*object, *data);
    for (auto& [component, data] : components_)
      setComponentFields(*component, *data);
    // Creation order puts a parent before its children, and by now the field values of the whole
    // scene have been applied or their errors reported.
    for (Object* object : created_)
      runtime_.awaken(*object);
  }

 private:
  void make(const ObjectData& data, Object* parent) {
    Object& o = runtime_.createObject(data.name, parent);
    o.active_ = data.active;
    if (!parent) sceneRoots_.push_back(&o);
    created_.push_back(&o);
    for (const auto& element : data.elements) {
      element.type->addTo(o);
      elements_.emplace_back(&o, &element);
    }
    for (const auto& cd : data.components) {
      // The reference is taken before ownership moves into the object; moving the owning pointer
      // leaves the component where it is, so the record below stays valid.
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

  // The first name picks a root and the rest is searched below it: "Menu/Panel/Ok" asks the root
  // "Menu" to find "Panel/Ok". An empty path or no match gives null.
  Object* resolve(const std::string& path) const {
    if (path.empty()) return nullptr;
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (Object* root : sceneRoots_) {
      if (root->name() != head) continue;
      if (slash == std::string::npos) return root;
      // A root without the rest does not end the search, because a later root may have the same
      // name.
      if (Object* found = root->find(std::string_view(path).substr(slash + 1))) return found;
    }
    return nullptr;
  }

  FieldValue resolved(const SceneFieldValue& value) const {
    return std::visit(
        [&](const auto& x) -> FieldValue {
          using X = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<X, ObjectPath>) {
            return resolve(x.path);
          } else if constexpr (std::is_same_v<X, std::vector<ObjectPath>>) {
            std::vector<Object*> objects;
            for (const auto& p : x)
              objects.push_back(resolve(p.path));
            return objects;
          } else if constexpr (std::is_same_v<X, std::vector<ButtonBinding>>) {
            std::vector<ButtonBinding> bindings = x;
            for (auto& binding : bindings) {
              // When nothing is found the binding stays in the list with its target untouched. The
              // target is a weak pointer, so a binding does not keep its object alive.
              if (Object* target = resolve(binding.objectPath)) {
                binding.target = target->weak_from_this();
              }
            }
            return bindings;
          } else {
            return x;
          }
        },
        value);
  }

  void setElementFields(Object& o, const ComponentData& data) {
    for (const auto& [field, value] : data.fields) {
      // A refused value is logged and the loop goes on, so one bad field does not keep the others
      // from being set.
      auto set = data.type->set(o, *field, resolved(value));
      if (!set) {
        runtime_.log().write(o.path() + ": " + data.type->name() + "." + field->name + ": " +
                             set.error().message);
      }
    }
  }

  void setComponentFields(Component& c, const ComponentData& data) {
    for (const auto& [field, value] : data.fields) {
      auto set = data.type->set(c, *field, resolved(value));
      if (!set) c.reportError(field->name + ": " + set.error().message);
    }
  }

  Runtime& runtime_;
  const SceneData& scene_;
  std::vector<Object*> sceneRoots_;
  std::vector<Object*> created_;
  std::vector<std::pair<Object*, const ComponentData*>> elements_;
  std::vector<std::pair<Component*, const ComponentData*>> components_;
};

void Runtime::instantiate(const SceneData& scene) {
  SceneBuilder builder(*this, scene);
  builder.build();
}

}  // namespace engine
