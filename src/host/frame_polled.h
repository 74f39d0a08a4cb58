#pragma once

namespace host {

// A simulated service that delivers its events at the start of a frame, polled by the host that
// runs it. A poll is one test while nothing waits, as in almost every frame: the service says
// when something does.
class FramePolled {
 public:
  // Delivers the events that are due.
  void poll() {
    if (waiting_) deliverDue();
  }

 protected:
  ~FramePolled() = default;
  virtual void deliverDue() = 0;
  // Whether events wait for delivery, due or not: the service keeps it up to date.
  void setWaiting(bool waiting) { waiting_ = waiting; }

 private:
  bool waiting_ = false;
};

}  // namespace host
