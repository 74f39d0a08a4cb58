#pragma once

#include <vector>

#include "options.h"
#include "table.h"

namespace bench {

// A mod install of a 256 MiB packed file, each in a child process of its own so that its peak
// memory is its own: the time from the tap to the copy in place against `cp` and `sync` of the
// same file on the same file system, its longest frame against writing the file alone, and its
// peak memory above idle against the file's size (also for a size just above a power of two).
std::vector<Row> installRows(const Options& options);

// The child runs: `install CONTENT DATA FILE SIZE` installs one packed file on a fresh device
// and prints its figures; `write-alone SOURCE TARGET` writes the file's bytes, already in memory,
// to a new file and flushes it. Answer the exit code.
int installChild(int argc, char** argv);
int writeAloneChild(int argc, char** argv);

}  // namespace bench
