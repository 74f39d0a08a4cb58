#pragma once

namespace bench {

// Counts the allocations made on the thread that made it, from its construction to `stop()`:
// the frame thread's own, not those of the save queue or of any other worker running meanwhile.
// The binary's operator new does the counting (frame_allocations.cpp).
class FrameThreadAllocations {
 public:
  FrameThreadAllocations();
  ~FrameThreadAllocations();
  FrameThreadAllocations(const FrameThreadAllocations&) = delete;
  FrameThreadAllocations& operator=(const FrameThreadAllocations&) = delete;

  // Stops counting; answers the allocations counted.
  long stop();
};

}  // namespace bench
