#pragma once

#include <functional>
#include <string>
#include <vector>

#include "options.h"
#include "table.h"

namespace bench {

// The instructions a command runs under callgrind: all of them when `collect` is empty, else only
// those inside the function of that C name and what it calls. The count is the same on a busy
// machine as on an idle one. Throws std::runtime_error when valgrind is missing or the command
// fails.
double countInstructions(const Options& options, const std::vector<std::string>& command,
                         const std::string& collect = {});

// The row that `make` builds from instruction counts, or, when they cannot be had, a row that
// says why: the timed rows stand without it.
Row instructionRow(const std::string& measure, const std::function<Row()>& make);

}  // namespace bench
