#pragma once

namespace engine {

// Something a timed routine can wait for, such as an HTTP request: the frame loop polls `done()`
// once per frame and resumes the routine at the first poll that answers true.
class Pending {
 public:
  virtual ~Pending() = default;
  virtual bool done() const = 0;
};

}  // namespace engine
