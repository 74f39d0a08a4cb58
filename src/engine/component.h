#pragma once

#include <string>
#include <string_view>

#include "engine/routine.h"

namespace engine {

class ComponentType;
class DebugLog;
class Object;
class Runtime;

// Base of every component. The runtime calls the hooks below; each is empty by default.
//
// Order of one frame, kept everywhere:
//   1. host hooks (platform services deliver their completions and events), focus changes;
//   2. start() for every enabled component on a visible object that has not started yet;
//   3. update() for every started, enabled component on a visible object, then button taps;
//   4. timed routines and delayed calls that are due, in the order they were started or
//      scheduled;
//   5. end of frame: a requested scene load, then requested destructions.
//
// Lifecycle of one component:
//   awake()      once, when its object is first visible: at creation with its scene (after all
//                fields of the scene are set), or later when a hidden object is first shown;
//   onEnable()   when it becomes enabled on a visible object (right after awake when it is);
//   start()      once, in the frame after it was first enabled, before its first update();
//   update()     every frame while enabled and visible;
//   onDisable()  when it stops being enabled and visible, also before it is destroyed;
//   onDestroy()  once, when its object is destroyed; its routines and delayed calls end here;
//                routines also end when its object is hidden (delayed calls go on);
//   onApplicationFocus(bool)  when the app gains or loses focus, while enabled and visible.
class Component {
 public:
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Object& object() const { return *object_; }
  Runtime& runtime() const { return *runtime_; }
  const ComponentType& type() const { return *type_; }
  DebugLog& log() const;
  // Writes an error line of this component to the debug log, "<object path>: <Type>: <what>", so
  // that every error a component reports says where it comes from.
  void reportError(std::string_view what) const;
  // Reports that the field, which the current step needs, is not set: "...: <field> is not set".
  // The step then ends; the steps before it stay done.
  void reportUnset(std::string_view field) const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Runs the routine's first step at once; the frame loop resumes it from then on. The routine
  // belongs to this component and ends with it.
  void startRoutine(Routine routine);
  // Calls this component's operation named `operation` after `seconds`. An unknown name is an
  // error in the debug log; the call is dropped when the component ends.
  void invoke(std::string_view operation, float seconds);

 protected:
  Component() = default;

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  // Out of line: the update step calls only the types that override it.
  virtual void update();
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onApplicationFocus(bool /*hasFocus*/) {}

 private:
  friend class Runtime;
  friend class SceneBuilder;

  Object* object_ = nullptr;
  Runtime* runtime_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool enabled_ = true;
  bool awake_ = false;
  bool live_ = false;  // onEnable has run and onDisable has not
  bool started_ = false;
  // live_ and started_, on an object not being destroyed: the one test of the update step.
  bool updating_ = false;
  bool destroyed_ = false;
};

}  // namespace engine
