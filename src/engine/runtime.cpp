#include "engine/runtime.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>

namespace engine {

namespace {

// Frame times are sums of steps such as 1/60; a due time is reached within this tolerance.
constexpr double kTimeTolerance = 1e-9;

// Waits are given as 32-bit floats, which miss most decimal lengths: 0.1f is 1.5e-9 longer than
// 0.1 and would wake a frame late at 60 frames a second. A wait lasts the decimal length that the
// float was written as, the shortest text that reads back as the same float.
double decimalSeconds(float seconds) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, seconds);
  double value = seconds;
  std::from_chars(text, written.ptr, value);
  return value;
}

template <class F>
void each(Object& object, F&& f) {
  f(object);
  for (std::size_t i = 0; i < object.childCount(); ++i)
    each(*object.child(i), f);
}

}  // namespace

Runtime::Runtime(SceneLibrary& scenes, RuntimeConfig config)
    : scenes_(scenes), config_(config), random_(config.seed) {}

Runtime::~Runtime() {
  // End every component the way a process end does: scheduled work first, so no routine outlives
  // the state it refers to, then the objects.
  scheduled_.clear();
  for (auto& root : std::vector<std::shared_ptr<Object>>(roots_))
    destroyNow(*root);
  roots_.clear();
}

// --- Host side -------------------------------------------------------------------------------

bool Runtime::boot(std::string_view scene) {
  std::string name(scene);
  if (name.empty()) {
    std::string error;
    name = scenes_.firstScene(error);
    if (name.empty()) {
      log_.error(error);
      return false;
    }
  }
  std::vector<std::string> errors;
  auto data = scenes_.get(name, errors);
  if (!data) {
    for (const auto& e : errors)
      log_.error(e);
    return false;
  }
  activeScene_ = name;
  instantiate(*data);
  for (const auto& l : sceneListeners_)
    l(activeScene_);
  endOfFrame();
  return true;
}

void Runtime::frame(double deltaSeconds) {
  if (quitRequested_) return;
  inFrame_ = true;
  ++frameCount_;
  deltaTime_ = static_cast<float>(deltaSeconds);
  time_ += deltaSeconds;
  backKeyDown_ = backPending_;
  backPending_ = false;

  for (std::size_t i = 0; i < frameHooks_.size(); ++i)
    frameHooks_[i]();

  if (focusPending_ != -1) {
    const bool hasFocus = focusPending_ == 1;
    focusPending_ = -1;
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Component* c = components_[i];
      if (c && c->live_) guarded(*c, [&] { c->onApplicationFocus(hasFocus); });
    }
  }

  // Components enabled from here on start in the next frame.
  const std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && c->live_ && !c->started_ && !c->object_->destroyed()) {
      c->started_ = true;
      guarded(*c, [&] { c->start(); });
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && c->live_ && c->started_ && !c->object_->destroyed()) guarded(*c, [&] { c->update(); });
  }
  deliverTaps();
  runScheduled();
  endOfFrame();
  inFrame_ = false;
}

void Runtime::runFor(double seconds) {
  const double step = 1.0 / std::max(1, frameRate_);
  const auto frames = static_cast<long long>(std::ceil(seconds / step - 1e-6));
  for (long long i = 0; i < frames && !quitRequested_; ++i)
    frame(step);
}

bool Runtime::tappable(const Object& o) {
  return o.button && o.button->interactable && o.isVisible() && !o.destroyed();
}

bool Runtime::tap(Object& buttonObject) {
  if (!tappable(buttonObject)) return false;
  taps_.push_back(buttonObject.weak_from_this());
  return true;
}

void Runtime::pressBack() {
  backPending_ = true;
}

void Runtime::setFocus(bool hasFocus) {
  focusPending_ = hasFocus ? 1 : 0;
}

Object* Runtime::find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (root->name() != head || root->destroyed()) continue;
    if (slash == std::string_view::npos) return root.get();
    if (Object* found = root->find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

Object& Runtime::createObject(std::string name, Object* parent) {
  auto object = std::make_shared<Object>(*this, std::move(name));
  Object& ref = *object;
  if (parent) {
    object->parent_ = parent;
    parent->children_.push_back(std::move(object));
  } else {
    roots_.push_back(std::move(object));
  }
  return ref;
}

Component* Runtime::addComponent(Object& object, std::string_view typeName) {
  const ComponentType* type = registry().find(typeName);
  if (!type) {
    log_.error("Unknown component type \"" + std::string(typeName) + "\"");
    return nullptr;
  }
  auto owned = type->create();
  Component& c = *owned;
  registerComponent(c, object, *type);
  object.components_.push_back(std::move(owned));
  updateLiveness(c);
  return &c;
}

// --- Logic side ------------------------------------------------------------------------------

void Runtime::loadScene(std::string_view name) {
  requestedScene_ = std::string(name);
  sceneRequested_ = true;
}

void Runtime::keepAcrossLoads(Object& object) {
  Object* root = &object;
  while (root->parent_)
    root = root->parent_;
  root->persistent_ = true;
}

void Runtime::destroy(Object& object) {
  if (object.destroyRequested_) return;
  each(object, [](Object& o) { o.destroyRequested_ = true; });
  toDestroy_.push_back(object.weak_from_this());
}

void Runtime::quit() {
  if (quitRequested_) return;
  quitRequested_ = true;
  for (const auto& l : quitListeners_)
    l();
}

// --- Scheduling ------------------------------------------------------------------------------

void Runtime::startRoutine(Component& owner, Routine routine) {
  if (!routine.valid() || owner.destroyed_ || !owner.object_->isVisible()) return;
  routine.handle().resume();
  if (!finishIfDone(owner, routine)) {
    // The first step may have hidden or destroyed its own object.
    if (owner.destroyed_ || !owner.object_->isVisible()) return;
    Scheduled entry;
    entry.owner = &owner;
    entry.routine = std::move(routine);
    armWait(entry);
    scheduled_.push_back(std::move(entry));
  }
}

void Runtime::invoke(Component& owner, std::string_view operation, float seconds) {
  const OperationDescription* op = owner.type().operation(operation);
  if (!op) {
    log_.error("Delayed call failed: " + owner.type().name() + " has no operation \"" +
               std::string(operation) + "\"");
    return;
  }
  if (owner.destroyed_) return;
  Scheduled entry;
  entry.owner = &owner;
  entry.call = op;
  entry.due = time_ + decimalSeconds(seconds);
  entry.queuedFrame = frameCount_;
  scheduled_.push_back(std::move(entry));
}

void Runtime::reportRoutineError(const Component& owner, const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    log_.error(owner.type().name() + " routine ended by an error: " + e.what());
  } catch (...) {
    log_.error(owner.type().name() + " routine ended by an error");
  }
}

bool Runtime::finishIfDone(Component& owner, Routine& routine) {
  if (!routine.finished()) return false;
  if (auto error = routine.handle().promise().error) reportRoutineError(owner, error);
  routine.reset();
  return true;
}

void Runtime::armWait(Scheduled& entry) {
  RoutineWait& wait = entry.routine.handle().promise().wait;
  if (wait.kind == RoutineWait::Kind::Seconds) wait.wakeTime = time_ + decimalSeconds(wait.seconds);
  entry.queuedFrame = frameCount_;
}

bool Runtime::routineReady(Scheduled& entry) {
  if (entry.queuedFrame >= frameCount_) return false;
  RoutineWait& wait = entry.routine.handle().promise().wait;
  switch (wait.kind) {
    case RoutineWait::Kind::None:
      return true;
    case RoutineWait::Kind::Seconds:
      return time_ + kTimeTolerance >= wait.wakeTime;
    case RoutineWait::Kind::Until:
      return wait.condition();
    case RoutineWait::Kind::Pending:
      return wait.pending->done();
  }
  return true;
}

void Runtime::runScheduled() {
  const std::size_t n = scheduled_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (scheduled_[i].dead) continue;
    Component& owner = *scheduled_[i].owner;
    if (scheduled_[i].call) {
      if (scheduled_[i].queuedFrame >= frameCount_ || time_ + kTimeTolerance < scheduled_[i].due) {
        continue;
      }
      scheduled_[i].dead = true;
      const OperationDescription* op = scheduled_[i].call;
      guarded(owner, [&] { op->call(owner, OperationArgument{}); });
      continue;
    }
    bool ready = false;
    try {
      ready = routineReady(scheduled_[i]);
    } catch (...) {
      // A wait whose condition throws would throw again every frame: the routine ends here,
      // as an error in its own steps ends it, and releases what it holds.
      reportRoutineError(owner, std::current_exception());
      scheduled_[i].dead = true;
      scheduled_[i].routine.reset();
      continue;
    }
    if (!ready) continue;
    runningIndex_ = i;
    scheduled_[i].routine.handle().resume();
    runningIndex_ = kNone;
    // The step may have scheduled more work, so the entry is looked up again.
    Scheduled& entry = scheduled_[i];
    if (entry.dead) {
      entry.routine.reset();
    } else if (finishIfDone(owner, entry.routine)) {
      entry.dead = true;
    } else {
      armWait(entry);
    }
  }
  std::erase_if(scheduled_, [](const Scheduled& e) { return e.dead; });
}

void Runtime::stopScheduled(Component& owner, bool routinesOnly) {
  for (std::size_t i = 0; i < scheduled_.size(); ++i) {
    Scheduled& e = scheduled_[i];
    if (e.owner != &owner || e.dead) continue;
    if (routinesOnly && e.call) continue;
    e.dead = true;
    // A routine that is running now is released by the loop once its step returns.
    if (i != runningIndex_) e.routine.reset();
  }
}

// --- Input -----------------------------------------------------------------------------------

void Runtime::deliverTaps() {
  if (taps_.empty()) return;
  auto taps = std::move(taps_);
  taps_.clear();
  for (const auto& weak : taps) {
    auto object = weak.lock();
    if (!object || !tappable(*object)) continue;
    for (const auto& binding : object->button->onClick) {
      auto target = binding.target.lock();
      Component* c =
          target && !target->destroyed() ? target->component(binding.componentType) : nullptr;
      const OperationDescription* op = c ? c->type().operation(binding.operation) : nullptr;
      if (!op) {
        log_.error("Button \"" + object->path() + "\": no " + binding.componentType + "." +
                   binding.operation + " on \"" + binding.objectPath + "\"");
        continue;
      }
      guarded(*c, [&] { op->call(*c, binding.argument); });
    }
  }
}

// --- End of frame: scene loads and destruction -----------------------------------------------

void Runtime::endOfFrame() {
  if (sceneRequested_) {
    sceneRequested_ = false;
    const std::string name = std::move(requestedScene_);
    requestedScene_.clear();
    std::vector<std::string> errors;
    auto data = scenes_.get(name, errors);
    if (!data) {
      log_.error("Scene \"" + name + "\" could not be loaded");
      for (const auto& e : errors)
        log_.error(e);
    } else {
      std::vector<std::shared_ptr<Object>> leaving;
      for (const auto& root : roots_) {
        if (!root->persistent_) leaving.push_back(root);
      }
      // All of the old scene is marked first, so that nothing that one object's end shows or
      // enables in another wakes just before it goes too.
      for (const auto& root : leaving)
        each(*root, [](Object& o) { o.destroyRequested_ = true; });
      for (const auto& root : leaving)
        destroyNow(*root);
      activeScene_ = name;
      instantiate(*data);
      for (const auto& l : sceneListeners_)
        l(activeScene_);
    }
  }
  // Destruction may request more (a duplicate that removes itself as it wakes), so loop.
  while (!toDestroy_.empty()) {
    auto batch = std::move(toDestroy_);
    toDestroy_.clear();
    for (const auto& weak : batch) {
      if (auto object = weak.lock()) destroyNow(*object);
    }
  }
  std::erase(components_, nullptr);
  std::erase_if(scheduled_, [](const Scheduled& e) { return e.dead; });
}

void Runtime::destroyNow(Object& object) {
  auto keep = object.shared_from_this();
  each(object, [](Object& o) { o.destroyRequested_ = true; });
  // Every component of the subtree is disabled, then every one is destroyed, children before
  // parents in each pass, with the tree still whole: a component's end may still read its parent
  // and its children.
  std::vector<Component*> ending;
  collectChildrenFirst(object, ending);
  for (Component* c : ending) {
    if (c->destroyed_ || !c->live_) continue;
    c->live_ = false;
    guarded(*c, [&] { c->onDisable(); });
  }
  for (Component* c : ending) {
    if (c->destroyed_) continue;
    c->destroyed_ = true;
    stopScheduled(*c, false);
    if (c->awake_) guarded(*c, [&] { c->onDestroy(); });
    std::replace(components_.begin(), components_.end(), c, static_cast<Component*>(nullptr));
  }
  detach(object);
}

void Runtime::collectChildrenFirst(Object& object, std::vector<Component*>& out) {
  for (std::size_t i = object.childCount(); i-- > 0;)
    collectChildrenFirst(*object.child(i), out);
  for (auto& c : object.components_)
    out.push_back(c.get());
}

void Runtime::detach(Object& object) {
  auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
  std::erase_if(siblings, [&](const std::shared_ptr<Object>& o) { return o.get() == &object; });
}

// --- Scene instantiation ---------------------------------------------------------------------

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

void Runtime::awaken(Object& object) {
  // Components of an object wake in their order, each enabled right after it wakes.
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    updateLiveness(*object.components_[i]);
  }
}

void Runtime::registerComponent(Component& c, Object& o, const ComponentType& type) {
  c.object_ = &o;
  c.runtime_ = this;
  c.type_ = &type;
  components_.push_back(&c);
}

void Runtime::updateLiveness(Component& c) {
  if (c.destroyed_ || c.object_->destroyed()) return;
  const bool visible = c.object_->isVisible();
  if (visible && !c.awake_) {
    c.awake_ = true;
    guarded(c, [&] { c.awake(); });
    if (c.destroyed_ || c.object_->destroyed()) return;
  }
  const bool live = c.awake_ && c.enabled_ && c.object_->isVisible();
  if (live && !c.live_) {
    c.live_ = true;
    guarded(c, [&] { c.onEnable(); });
  } else if (!live && c.live_) {
    c.live_ = false;
    guarded(c, [&] { c.onDisable(); });
  }
  if (!c.object_->isVisible()) stopScheduled(c, true);
}

void Runtime::updateSubtreeLiveness(Object& object) {
  std::vector<Component*> affected;
  each(object, [&](Object& o) {
    for (auto& c : o.components_)
      affected.push_back(c.get());
  });
  for (Component* c : affected)
    updateLiveness(*c);
}

void Runtime::reportHookError(Component& c, const char* what) {
  log_.error(c.object_->path() + ": " + c.type().name() + ": " + what);
}

}  // namespace engine
