#pragma once

#include <filesystem>

namespace bench {

struct Options {
  std::filesystem::path self;       // this program, run again for the measures taken in a child
  std::filesystem::path content;    // the default app's content folder
  std::filesystem::path companion;  // the `companion` command
  std::filesystem::path scratch;    // an empty folder on the file system that installs write to
  std::filesystem::path player;     // the Java player's folder (java.args), when it is measured
  bool quick = false;               // fewer rounds: a rougher table in a fraction of the time
  bool instructions = true;         // also count instructions under callgrind

  int rounds(int full, int fewer) const { return quick ? fewer : full; }
};

}  // namespace bench
