#pragma once

#include <vector>

#include "options.h"
#include "table.h"

namespace bench {

// `companion run` of a script that only starts and stops the app, against `true`: what a run
// costs before it does anything, from the program's start to its end.
std::vector<Row> commandRows(const Options& options);

}  // namespace bench
