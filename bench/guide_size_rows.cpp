/*
 * Checks that the cost of a page turn and of a start hardly depends on the guide's length, by
 * counting the same work on a long and a short copy of the guide and limiting the ratio. The
 * copies and the script stay on disk until the last child run has ended.
 */
#include "guide_size_rows.h"

#include <fstream>
#include <string>

#include "callgrind.h"
#include "guide_content.h"

namespace bench {

namespace {

constexpr int kManyPages = 10000;
constexpr int kFewPages = 10;
constexpr long kCountedTurns = 20;

// Collects only inside the page turn, so loading the long guide in the child is left out of the
// average.
double pageTurnInstructions(const Options& options, const std::filesystem::path& content) {
  const std::vector<std::string> command{
      options.self.string(), "--child",        "count",
      "page-turns",          content.string(), std::to_string(kCountedTurns)};
  return countInstructions(options, command, "companion_bench_page_turn") / kCountedTurns;
}

// Names no function to collect in, so the whole process is counted, from its launch to its end.
double startInstructions(const Options& options, const std::filesystem::path& content,
                         const std::filesystem::path& script) {
  return countInstructions(
      options, {options.companion.string(), "run", "--content", content.string(), script.string()});
}

}  // namespace

std::vector<Row> guideSizeRows(const Options& options) {
  std::vector<Row> rows;
  // Both rows are instruction counts, so without them the copies are not even made.
  if (!options.instructions) return rows;
  const auto many = guideContentOfPages(options.content, options.scratch, kManyPages);
  const auto few = guideContentOfPages(options.content, options.scratch, kFewPages);
  const std::string against = " (a " + std::to_string(kFewPages) + "-page guide)";

  rows.push_back(instructionRow("page turn on a 10,000-page guide, in instructions", [&] {
    const double ours = pageTurnInstructions(options, many);
    const double baseline = pageTurnInstructions(options, few);
    return Row{"",
               count(ours),
               count(baseline) + against,
               ratio(ours / baseline),
               "<= 1.2x",
               verdict(ours <= 1.2 * baseline)};
  }));

  const auto script = options.scratch / "start-stop-guide.txt";
  std::ofstream(script) << "start\nstop\n";
  rows.push_back(
      instructionRow("companion run of start/stop, 10,000-page guide, instructions", [&] {
        const double ours = startInstructions(options, many, script);
        const double baseline = startInstructions(options, few, script);
        return Row{"",
                   count(ours),
                   count(baseline) + against,
                   ratio(ours / baseline),
                   "<= 3x",
                   verdict(ours <= 3 * baseline)};
      }));
  // Both callbacks have run by now, and a failed count has become a row instead of an exception,
  // so the clean-up is reached then too.
  std::filesystem::remove(script);
  std::filesystem::remove_all(many);
  std::filesystem::remove_all(few);
  return rows;
}

}  // namespace bench
