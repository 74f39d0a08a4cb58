#pragma once

#include <string>
#include <vector>

#include "engine/runtime.h"

namespace previewtest {

// What the recorders heard, in order.
struct Heard {
  std::vector<std::string> lines;
};

// Records the taps of the buttons bound to it, the back key and focus changes.
class Recorder : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<Recorder>& t) {
    t.op("Tapped", &Recorder::Tapped).op("Next", &Recorder::Next);
  }
  void Tapped(std::string what) { hear("tap " + what); }
  void Next(std::string scene) {
    hear("next " + scene);
    runtime().loadScene(scene);
  }

 protected:
  void update() override {
    if (runtime().backKeyDown()) hear("back");
  }
  void onApplicationFocus(bool focus) override { hear(focus ? "focus" : "unfocus"); }

 private:
  void hear(std::string line) { runtime().global<Heard>().lines.push_back(std::move(line)); }
};

}  // namespace previewtest
