/*
 * Exposes TryAgainButton under its own name as an op that quits the runtime.
 */
#include "app/try_again.h"

#include "engine/runtime.h"

namespace app {

void TryAgain::describe(engine::TypeBuilder<TryAgain>& t) {
  t.op("TryAgainButton", &TryAgain::TryAgainButton);
}

void TryAgain::TryAgainButton() {
  runtime().quit();
}

}  // namespace app
