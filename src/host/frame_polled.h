#pragma once

namespace host {

// A simulated service that delivers its events at the start of a frame, polled by the host that
// runs it.
class FramePolled {
 public:
  virtual void poll() = 0;

 protected:
  ~FramePolled() = default;
};

}  // namespace host
