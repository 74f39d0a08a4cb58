#pragma once

#include <vector>

#include "options.h"
#include "table.h"

namespace bench {

// The app's frame as the phone's activity drives it, from Java through the device library's
// entry (NativeApp.frame, in the Java player's JVM), beside the same frame driven natively in the
// same process; and the call into native code alone, the floor under the first.
std::vector<Row> phoneFrameRows(const Options& options);

}  // namespace bench
