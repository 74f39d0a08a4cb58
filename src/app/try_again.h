#pragma once

#include "engine/component.h"
#include "engine/component_type.h"

namespace app {

// The no-internet screen's only action: quit the app, which the user then starts again.
class TryAgain : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<TryAgain>& t);

  void TryAgainButton();
};

}  // namespace app
