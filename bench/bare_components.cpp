/*
 * Makes the components for the bare loop: three small types with different update() bodies, handed
 * out in turn behind their base class, so that neighbouring calls go to different functions.
 */
#include "bare_loop.h"

namespace bench {

namespace {

// Each does as little as a ticking component does.
class Ticks : public BareComponent {
 public:
  void update() override { ++ticks_; }

 private:
  long ticks_ = 0;
};

class Accumulates : public BareComponent {
 public:
  void update() override { total_ += 0.5; }

 private:
  double total_ = 0;
};

class Toggles : public BareComponent {
 public:
  void update() override { on_ = !on_; }

 private:
  bool on_ = false;
};

}  // namespace

std::vector<std::unique_ptr<BareComponent>> makeBareComponents(int count) {
  std::vector<std::unique_ptr<BareComponent>> made;
  for (int i = 0; i < count; ++i) {
    // Seven components come out as Ticks, Accumulates, Toggles, Ticks, Accumulates, Toggles,
    // Ticks; a count of zero gives an empty vector.
    switch (i % 3) {
      case 0:
        made.push_back(std::make_unique<Ticks>());
        break;
      case 1:
        made.push_back(std::make_unique<Accumulates>());
        break;
      default:
        made.push_back(std::make_unique<Toggles>());
        break;
    }
  }
  return made;
}

}  // namespace bench
