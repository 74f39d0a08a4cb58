// Measures the app's speed against baselines taken in the same run on the same machine, and
// prints one table. A ratio to a baseline holds on a busy machine where a time alone does not.
//
//   speed_table --content DIR --companion FILE --scratch DIR [--player DIR] [--quick]
//               [--no-instructions] [--only WORD]
//
// --only measures just the groups whose name holds WORD ("frame", "install", ...), for a quick
// look at one measure while working on it; a WORD that no group's name holds is an error (exit
// code 2) that lists the groups.
// The scratch folder, on the file system that installs are measured on, is the caller's to make
// and to remove (bench/run.sh does both). The table reports and never fails: the exit code is 0
// whatever it shows; 2 for a bad command line.
#include <sys/utsname.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "app_rows.h"
#include "command_rows.h"
#include "drawing_rows.h"
#include "guide_size_rows.h"
#include "install_rows.h"
#include "monkey_rows.h"
#include "options.h"
#include "phone_rows.h"
#include "table.h"

namespace {

int usage() {
  std::cerr << "usage: speed_table --content DIR --companion FILE --scratch DIR [--player DIR] "
               "[--quick] [--no-instructions] [--only WORD]\n";
  return 2;
}

// The measures run in child processes of this program, given after "--child".
int child(int argc, char** argv) {
  if (argc < 1) return usage();
  const std::string kind = argv[0];
  try {
    if (kind == "count") return bench::countedWorkChild(argc - 1, argv + 1);
    if (kind == "install") return bench::installChild(argc - 1, argv + 1);
    if (kind == "write-alone") return bench::writeAloneChild(argc - 1, argv + 1);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  std::cerr << "no child run called " << kind << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return child(argc - 2, argv + 2);

  bench::Options options;
  std::string only;
  options.self = std::filesystem::read_symlink("/proc/self/exe");
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--quick") {
      options.quick = true;
    } else if (arg == "--no-instructions") {
      options.instructions = false;
    } else if (arg == "--only" && hasValue) {
      only = argv[++i];
    } else if (arg == "--content" && hasValue) {
      options.content = argv[++i];
    } else if (arg == "--companion" && hasValue) {
      options.companion = argv[++i];
    } else if (arg == "--scratch" && hasValue) {
      options.scratch = argv[++i];
    } else if (arg == "--player" && hasValue) {
      options.player = argv[++i];
    } else {
      return usage();
    }
  }
  if (options.content.empty() || options.companion.empty() || options.scratch.empty()) {
    return usage();
  }

  struct Group {
    const char* name;
    std::function<std::vector<bench::Row>(const bench::Options&)> measure;
  };
  const Group groups[] = {
    {"the steady frame", bench::steadyFrameRows},
    {"a mod install", bench::installRows},
    {"companion run", bench::commandRows},
    {"app time", bench::appTimeRows},
    {"a page turn", bench::pageTurnRows},
    {"a guide of many pages", bench::guideSizeRows},
    {"a monkey's day", bench::monkeyRows},
#if COMPANION_BENCH_DRAWING
    {"drawing", bench::drawingRows},
#endif
    {"a frame from Java", bench::phoneFrameRows},
  };
  const auto chosen = [&only](const Group& group) {
    return std::string_view(group.name).find(only) != std::string_view::npos;
  };
  // A word that names no group would measure nothing and print an empty table as if it had.
  if (std::none_of(std::begin(groups), std::end(groups), chosen)) {
    std::cerr << "speed_table: --only " << only << ": no group of measures is named with \"" << only
              << "\"; the groups:";
    for (const Group& group : groups)
      std::cerr << " \"" << group.name << "\"";
    std::cerr << "\n";
    return 2;
  }
  std::vector<bench::Row> rows;
  for (const Group& group : groups) {
    if (!chosen(group)) continue;
    std::cerr << "measuring " << group.name << "...\n";
    try {
      for (auto& row : group.measure(options))
        rows.push_back(std::move(row));
    } catch (const std::exception& e) {
      rows.push_back(bench::failedRow(group.name, e.what()));
    }
  }

  utsname machine{};
  uname(&machine);
  std::cout << "Medians of " << (options.quick ? "a few" : "many") << " interleaved rounds on "
            << std::thread::hardware_concurrency() << " cores, " << machine.sysname << " "
            << machine.release << "; instruction counts from callgrind"
            << (options.instructions ? "" : " left out") << ".\n\n";
  bench::printTable(std::cout, rows);
  return 0;
}
