#pragma once

#include <string>

#include "host/journal.h"
#include "screen/touch.h"

namespace cli {

// Notes a finger aimed at `target` (as the script or the recording names it; with the tap's
// argument, when it has one) in the journal: "tap TARGET [ARG]" when it reached the control,
// else "tap-ignored TARGET" and why: under-ad, covered-by PATH (what is drawn over it), hidden,
// not-interactable or missed.
void traceTap(host::Journal& journal, const std::string& target, const std::string* argument,
              const screen::Touch& touch);

}  // namespace cli
