#pragma once

#include <memory>
#include <vector>

namespace bench {

// The least a frame of components can cost: one virtual update() per component, in a loop.
class BareComponent {
 public:
  virtual ~BareComponent() = default;
  virtual void update() = 0;
};

// `count` components of a few kinds, made in another file than the loop, so that the compiler
// cannot see their types and turn the calls into direct ones.
std::vector<std::unique_ptr<BareComponent>> makeBareComponents(int count);

}  // namespace bench
