#pragma once

#include <vector>

#include "options.h"
#include "table.h"

namespace bench {

// `companion monkey` over 24 hours of app time against `companion run` of the same app time with
// the app left alone, and the monkey's memory at the end against its first sample.
std::vector<Row> monkeyRows(const Options& options);

}  // namespace bench
