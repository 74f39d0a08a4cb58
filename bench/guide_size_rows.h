#pragma once

#include <vector>

#include "options.h"
#include "table.h"

namespace bench {

// A guide of many pages against one of few: a page turn and the app's start should cost about
// the same on both, the lists of tips being shared rather than copied.
std::vector<Row> guideSizeRows(const Options& options);

}  // namespace bench
