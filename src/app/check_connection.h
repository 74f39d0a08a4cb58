#pragma once

#include <string>

#include "engine/component.h"
#include "engine/component_type.h"
#include "engine/routine.h"

namespace app {

// Checks the network once when its scene starts: a GET of a well-known page, and anything but a
// successful answer opens "NoInternet". The check ends with its component, so a scene left before
// the answer never switches.
class CheckConnection : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<CheckConnection>& t);

 protected:
  void start() override;

 private:
  // The request lives in the routine's frame and is released with it, however the routine ends.
  engine::Routine ProbeConnection(std::string address);
};

}  // namespace app
