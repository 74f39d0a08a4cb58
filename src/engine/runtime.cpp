/*
 * Drives scene objects and their components through frames, from waking and starting to updating
 * and destruction. Requests such as a tap, a scene load or a destroy are stored with a flag in
 * due_, and the matching step of frame() carries them out later. components_ and updaters_ hold
 * raw pointers to components that the objects own, so destroyNow overwrites an ended entry with
 * nullptr and endOfFrame erases it, which keeps positions stable for a loop in progress. State
 * flags are set before the hook they belong to runs, because a hook may call back into the
 * runtime.
 */
#include "engine/runtime.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace engine {

namespace {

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
  due_.scheduled = false;
  // Walks a copy, because destroyNow takes each root out of roots_ through detach.
  for (auto& root : std::vector<std::shared_ptr<Object>>(roots_))
    destroyNow(*root);
  roots_.clear();
  ended_.raise();
}

// --- Host side -------------------------------------------------------------------------------

bool Runtime::boot(std::string_view scene) {
  std::string name(scene);
  if (name.empty()) {
    auto first = scenes_.firstScene();
    if (!first) {
      log_.write(first.error().message);
      return false;
    }
    name = std::move(first).value();
  }
  auto data = scenes_.get(name);
  if (!data) {
    for (const auto& e : data.error())
      log_.write(e);
    return false;
  }
  activeScene_ = name;
  instantiate(**data);
  sceneLoaded_.raise(activeScene_);
  // Carries out a destroy or a further scene load asked for during setup, before the first frame
  // runs.
  endOfFrame();
  return true;
}

void Runtime::frame(double deltaSeconds) {
  // A quit in the middle of a frame lets that frame finish; later calls change neither the clock
  // nor the frame count.
  if (quitRequested_) return;
  inFrame_ = true;
  ++frameCount_;
  time_ += deltaSeconds;
  // One press reads as down for one frame. Presses made during this frame show in the next, and
  // several before a frame count as one.
  backKeyDown_ = backPending_;
  backPending_ = false;

  if (FrameHost* host = frameHost_->host) host->beginFrame();
  if (!frameHooks_.empty()) frameHooks_.raise();

  // Components enabled from the start step on start in the next frame, and update from the one
  // after.
  std::size_t updating = updaters_.size();
  if (anyDue()) [[unlikely]] {
    if (due_.focus) deliverFocus();
    // Focus handlers may add components, which still start and update in this frame, so the count
    // is taken again after them but before start() can add more.
    updating = updaters_.size();
    if (due_.start) startComponents();
  }
  for (std::size_t i = 0; i < updating; ++i) {
    Component* c = updaters_[i];
    if (c && c->updating_) guarded(*c, [&] { c->update(); });
  }
  // Taps run before scheduled work and endOfFrame runs last, so a load or destroy asked for by a
  // click takes effect in this same frame.
  if (anyDue()) [[unlikely]] {
    if (due_.taps) deliverTaps();
    if (due_.scheduled) runScheduled();
    if (due_.endOfFrame) endOfFrame();
  }
  inFrame_ = false;
}

void Runtime::deliverFocus() {
  // The pending value is 1 for gained, 0 for lost and -1 for no news. Only the last setFocus
  // before a frame counts: false then true gives one call with true.
  const bool hasFocus = focusPending_ == 1;
  focusPending_ = -1;
  due_.focus = false;
  const std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && c->live_) guarded(*c, [&] { c->onApplicationFocus(hasFocus); });
  }
}

void Runtime::startComponents() {
  // Cleared before the loop, so that a component going live inside a start() sets it again; one
  // added beyond n then gets its turn next frame.
  due_.start = false;
  const std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && c->live_ && !c->started_ && !c->object_->destroyed()) {
      // Both flags are set before the call: start() runs once even if it throws, and a start()
      // that disables its own component can still turn updating_ off again.
      c->started_ = true;
      c->updating_ = true;
      guarded(*c, [&] { c->start(); });
    }
  }
}

void Runtime::runFor(double seconds) {
  const double step = 1.0 / std::max(1, frameRate_);
  // The small subtraction keeps rounding from adding a frame: 1 second at 60 frames per second
  // gives 60, even if the quotient comes out a hair above. A part of a frame counts as a whole
  // one, so 0.02 seconds (1.2 steps) runs 2.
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
  due_.taps = true;
  return true;
}

Connection Runtime::setFrameHost(FrameHost& host) {
  frameHost_->host = &host;
  // A fresh id for each registration lets FrameHostSlot::disconnect tell an earlier host's
  // connection from the current one and ignore it.
  frameHost_->id = ++frameHostRegistrations_;
  return Connection(std::weak_ptr<detail::Connectable>(frameHost_), frameHost_->id);
}

void Runtime::pressBack() {
  backPending_ = true;
}

void Runtime::setFocus(bool hasFocus) {
  focusPending_ = hasFocus ? 1 : 0;
  due_.focus = true;
}

Object* Runtime::find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (root->name() != head || root->destroyed()) continue;
    if (slash == std::string_view::npos) return root.get();
    // Roots may share a name, so when "Menu/Play" finds no "Play" under one "Menu", the search
    // goes on to the next.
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
    log_.write("Unknown component type \"" + std::string(typeName) + "\"");
    return nullptr;
  }
  auto owned = type->create();
  Component& c = *owned;
  registerComponent(c, object, *type);
  // Attached before it wakes, so that awake() and onEnable() can already find the component on its
  // object. On a hidden object it stays asleep until the object becomes visible.
  object.components_.push_back(std::move(owned));
  updateLiveness(c);
  return &c;
}

// --- Logic side ------------------------------------------------------------------------------

void Runtime::loadScene(std::string_view name) {
  requestedScene_ = std::string(name);
  sceneRequested_ = true;
  due_.endOfFrame = true;
}

void Runtime::keepAcrossLoads(Object& object) {
  // endOfFrame looks at the flag on roots only, so setting it on a child would keep nothing.
  Object* root = &object;
  while (root->parent_)
    root = root->parent_;
  root->persistent_ = true;
}

void Runtime::destroy(Object& object) {
  // Also returns for an object below one already being destroyed, since requestDestruction marks
  // the whole subtree.
  if (object.destroyRequested_) return;
  requestDestruction(object);
  // Held weakly, because a scene load in the same endOfFrame may take the object away with its
  // root first.
  toDestroy_.push_back(object.weak_from_this());
  due_.endOfFrame = true;
}

void Runtime::quit() {
  if (quitRequested_) return;
  // Set before the listeners run, so a listener that calls quit() does not raise the signal again.
  quitRequested_ = true;
  quitting_.raise();
}

// --- Input -----------------------------------------------------------------------------------

void Runtime::deliverTaps() {
  // The queue is moved out first, so a tap queued by a click operation waits for the next frame
  // instead of extending this loop.
  auto taps = std::move(taps_);
  taps_.clear();
  due_.taps = false;
  for (const auto& weak : taps) {
    auto object = weak.lock();
    // Tested again, because an update may have hidden or destroyed the button since tap() accepted
    // it.
    if (!object || !tappable(*object)) continue;
    for (const auto& binding : object->button->onClick) {
      auto target = binding.target.lock();
      // Looked up as each binding runs, since an earlier binding of the same click may have
      // destroyed the target. A binding that fails is logged and the rest still run.
      Component* c =
          target && !target->destroyed() ? target->component(binding.componentType) : nullptr;
      const OperationDescription* op = c ? c->type().operation(binding.operation) : nullptr;
      if (!op) {
        log_.write("Button \"" + object->path() + "\": no " + binding.componentType + "." +
                   binding.operation + " on \"" + binding.objectPath + "\"");
        continue;
      }
      if (!op->accepts(binding.argument)) {
        log_.write("Button \"" + object->path() + "\": " + binding.componentType + "." +
                   binding.operation + " takes " + std::string(argumentKindName(op->argument)));
        continue;
      }
      guarded(*c, [&] { op->call(*c, binding.argument); });
    }
  }
}

// --- End of frame: scene loads and destruction -----------------------------------------------

void Runtime::endOfFrame() {
  // What this step asks for itself waits for the next frame's end; what it finishes now does no
  // harm there.
  due_.endOfFrame = false;
  if (sceneRequested_) {
    sceneRequested_ = false;
    const std::string name = std::move(requestedScene_);
    requestedScene_.clear();
    auto data = scenes_.get(name);
    // Nothing has been marked yet, so a failed load leaves the current scene running.
    if (!data) {
      log_.write("Scene \"" + name + "\" could not be loaded");
      for (const auto& e : data.error())
        log_.write(e);
    } else {
      // A separate list, because destroyNow changes roots_ while the old scene is being taken
      // down.
      std::vector<std::shared_ptr<Object>> leaving;
      for (const auto& root : roots_) {
        if (!root->persistent_) leaving.push_back(root);
      }
      // All of the old scene is marked first, so that nothing that one object's end shows or
      // enables in another wakes just before it goes too.
      for (const auto& root : leaving)
        requestDestruction(*root);
      for (const auto& root : leaving)
        destroyNow(*root);
      activeScene_ = name;
      instantiate(**data);
      sceneLoaded_.raise(activeScene_);
    }
  }
  // Destruction may request more (a duplicate that removes itself as it wakes), so loop.
  while (!toDestroy_.empty()) {
    // Moved out because onDisable() and onDestroy() may call destroy(), which appends to
    // toDestroy_; those objects form the next batch.
    auto batch = std::move(toDestroy_);
    toDestroy_.clear();
    for (const auto& weak : batch) {
      if (auto object = weak.lock()) destroyNow(*object);
    }
  }
  if (componentsEnded_) {
    componentsEnded_ = false;
    std::erase(components_, nullptr);
    std::erase(updaters_, nullptr);
  }
  compactScheduled();
}

void Runtime::destroyNow(Object& object) {
  // detach drops the tree's own pointer to the object, so this one keeps it alive until the
  // function returns.
  auto keep = object.shared_from_this();
  requestDestruction(object);
  // Every component of the subtree is disabled, then every one is destroyed, children before
  // parents in each pass, with the tree still whole: a component's end may still read its parent
  // and its children.
  std::vector<Component*> ending;
  collectChildrenFirst(object, ending);
  for (Component* c : ending) {
    if (c->destroyed_ || !c->live_) continue;
    c->live_ = false;
    c->updating_ = false;
    guarded(*c, [&] { c->onDisable(); });
  }
  for (Component* c : ending) {
    if (c->destroyed_) continue;
    c->destroyed_ = true;
    stopScheduled(*c, StopScheduled::RoutinesAndCalls);
    // A component whose object was never visible has not woken, and so gets no onDestroy().
    if (c->awake_) guarded(*c, [&] { c->onDestroy(); });
    std::replace(components_.begin(), components_.end(), c, static_cast<Component*>(nullptr));
    if (c->type_->updates()) {
      std::replace(updaters_.begin(), updaters_.end(), c, static_cast<Component*>(nullptr));
    }
    componentsEnded_ = true;
    due_.endOfFrame = true;
  }
  detach(object);
}

void Runtime::requestDestruction(Object& subtree) {
  each(subtree, [](Object& o) {
    o.destroyRequested_ = true;
    // live_ is left as it is, so that destroyNow can still tell which components are owed an
    // onDisable().
    for (auto& c : o.components_)
      c->updating_ = false;
  });
}

void Runtime::collectChildrenFirst(Object& object, std::vector<Component*>& out) {
  // Testing before the decrement lets an unsigned index count down to 0 without wrapping: two
  // children are visited as 1, then 0.
  for (std::size_t i = object.childCount(); i-- > 0;)
    collectChildrenFirst(*object.child(i), out);
  for (auto& c : object.components_)
    out.push_back(c.get());
}

void Runtime::detach(Object& object) {
  auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
  std::erase_if(siblings, [&](const std::shared_ptr<Object>& o) { return o.get() == &object; });
}

void Runtime::awaken(Object& object) {
  // Components of an object wake in their order, each enabled right after it wakes.
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    // The index and the size reread each turn allow a hook to add components to this same object
    // while the loop runs.
    updateLiveness(*object.components_[i]);
  }
}

void Runtime::registerComponent(Component& c, Object& o, const ComponentType& type) {
  c.object_ = &o;
  c.runtime_ = this;
  c.type_ = &type;
  components_.push_back(&c);
  if (type.updates()) updaters_.push_back(&c);
}

void Runtime::updateLiveness(Component& c) {
  if (c.destroyed_ || c.object_->destroyed()) return;
  const bool visible = c.object_->isVisible();
  // Waking depends on visibility alone, so a disabled component on a visible object still gets
  // awake(), once.
  if (visible && !c.awake_) {
    c.awake_ = true;
    guarded(c, [&] { c.awake(); });
    if (c.destroyed_ || c.object_->destroyed()) return;
  }
  // Visibility is read afresh, because awake() may have hidden the object.
  const bool live = c.awake_ && c.enabled_ && c.object_->isVisible();
  if (live && !c.live_) {
    c.live_ = true;
    // The first time, updates wait for startComponents; a component enabled again has started_ set
    // and resumes updating without a second start().
    c.updating_ = c.started_;
    due_.start = true;
    guarded(c, [&] { c.onEnable(); });
  } else if (!live && c.live_) {
    c.live_ = false;
    c.updating_ = false;
    guarded(c, [&] { c.onDisable(); });
  }
  // Hiding the object ends its routines but leaves delayed calls; disabling only the component
  // leaves both.
  if (!c.object_->isVisible()) stopScheduled(c, StopScheduled::RoutinesOnly);
}

void Runtime::updateSubtreeLiveness(Object& object) {
  // Gathered before any hook runs, since a hook may add children or components and disturb a walk
  // of the tree.
  std::vector<Component*> affected;
  each(object, [&](Object& o) {
    for (auto& c : o.components_)
      affected.push_back(c.get());
  });
  for (Component* c : affected)
    updateLiveness(*c);
}

void Runtime::reportHookError(Component& c, const char* what) {
  c.reportError(what);
}

}  // namespace engine
