/*
 * Provides a component that writes down its lifecycle hooks and some of its operations as they are
 * called. The probes of one runtime append to a single `Trace` held by that runtime, so a test can
 * check the order of calls across objects, and can clear the list to look at one phase alone.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/runtime.h"

namespace testsupport {

// What the probes saw, in order, as "OBJECT.hook" lines.
struct Trace {
  std::vector<std::string> lines;
  void clear() { lines.clear(); }
};

// Records every lifecycle hook; its operations record their calls.
class Probe : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<Probe>& t) {
    t.field("label", &Probe::label)
        .field("target", &Probe::target)
        .op("Ping", &Probe::Ping)
        .op("Count", &Probe::Count)
        .op("Say", &Probe::Say)
        .op("HideSelf", &Probe::HideSelf)
        .op("Load", &Probe::Load);
  }

  std::string label;
  engine::ObjectRef target;

  void Ping() { record("Ping"); }
  void Count(int n) { record("Count " + std::to_string(n)); }
  void Say(std::string s) { record("Say " + s); }
  // Adds no line of its own, and neither does `Load`; only the hooks they set off show up.
  void HideSelf() { object().setShown(false); }
  void Load(std::string scene) { runtime().loadScene(scene); }

  void record(const std::string& what) {
    // `Count(3)` on an object named "A" adds "A.Count 3".
    runtime().global<Trace>().lines.push_back(object().name() + "." + what);
  }

 protected:
  void awake() override { record("awake"); }
  void onEnable() override { record("onEnable"); }
  void start() override { record("start"); }
  void update() override {
    if (recordUpdates) record("update");
  }
  void onDisable() override { record("onDisable"); }
  void onDestroy() override { record("onDestroy"); }
  void onApplicationFocus(bool f) override { record(f ? "focus" : "unfocus"); }

 public:
  // Set to false to keep per-frame lines out of the trace; the other hooks are still recorded.
  bool recordUpdates = true;
};

}  // namespace testsupport
