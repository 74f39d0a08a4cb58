#pragma once

#include <vector>

#include "options.h"
#include "table.h"

namespace bench {

// The measures taken inside this process, on the default app: the steady frame on a guide tip
// against a bare loop over as many components, with the frame thread's allocations; long runs of
// app time; a page turn against reading and parsing the scene file it brings in. With
// instruction counts, each time is followed by its callgrind count.
std::vector<Row> steadyFrameRows(const Options& options);
std::vector<Row> appTimeRows(const Options& options);
std::vector<Row> pageTurnRows(const Options& options);

// The child run that callgrind watches: `count KIND CONTENT N` does one kind of measured work N
// times (see counted_work.cpp). Answers the exit code.
int countedWorkChild(int argc, char** argv);

}  // namespace bench
