/*
 * Measures three kinds of work on a world standing on a guide tip and turns the results into table
 * rows with a limit and a verdict. Each row function builds its own world, collects timed samples
 * and takes their median. When instruction counts are asked for, it also starts this binary again
 * under callgrind, with the arguments that countedWork builds. That child ends up in
 * countedWorkChild, which makes the same companion_bench_* calls, so the names of the kinds and
 * the order of the arguments must agree on both sides.
 */
#include "app_rows.h"

#include <stdexcept>
#include <string>

#include "bare_loop.h"
#include "callgrind.h"
#include "engine/runtime.h"
#include "frame_allocations.h"
#include "guide_world.h"
#include "measured.h"
#include "samples.h"
#include "world/world.h"

namespace bench {

namespace {

// Frames per timed batch: long enough for the clock's resolution, short enough that many
// batches fit and a slow one moves the median little.
constexpr long kFramesPerBatch = 20000;
// Instructions are counted over this many frames, page turns and parses.
constexpr long kCountedFrames = 2000;
constexpr long kCountedTurns = 20;

// A page turn alternates between the first two tips, so that there is always one to turn to.
const char* pageTurnButton(long turn) {
  // Even turns go forward and odd ones back, so the callers number turns from 0 without gaps: two
  // even turns in a row would walk past the second tip.
  return turn % 2 == 0 ? kNextTipButton : kPreviousTipButton;
}

// The interstitial that a turn's pacing call may ask for is closed before the next turn.
constexpr double kSecondsBetweenTurns = 6;

// Builds `SELF --child count KIND CONTENT N`. countedWorkChild sees KIND as its argv[0], and the
// bare-frames kind needs the number of components added after N.
std::vector<std::string> countedWork(const Options& options, const std::string& kind, long n) {
  std::vector<std::string> command{options.self.string(), "--child", "count", kind};
  command.push_back(options.content.string());
  command.push_back(std::to_string(n));
  return command;
}

}  // namespace

std::vector<Row> steadyFrameRows(const Options& options) {
  auto world = worldOnAGuideTip(options.content);
  const int live = updatingComponents(*world->runtime());
  // The loop is handed raw pointers only, so this vector has to stay alive until the last batch
  // has run.
  const auto owned = makeBareComponents(live);
  std::vector<BareComponent*> components;
  for (const auto& c : owned)
    components.push_back(c.get());

  // A batch of each first, so that both run warm.
  companion_bench_steady_frames(world.get(), kFramesPerBatch);
  companion_bench_bare_frames(components.data(), live, kFramesPerBatch);

  std::vector<double> frame, bare;
  long allocations = 0;
  long framesCounted = 0;
  // Both sides run in every round, so a slow spell of the machine falls on both medians and hardly
  // moves their ratio.
  for (int round = 0; round < options.rounds(41, 11); ++round) {
    FrameThreadAllocations counting;
    auto start = Clock::now();
    companion_bench_steady_frames(world.get(), kFramesPerBatch);
    const double seconds = secondsSince(start);
    // Stopped before the push_back below, because a growing vector allocates on this thread and
    // would be counted against the frames.
    allocations += counting.stop();
    framesCounted += kFramesPerBatch;
    frame.push_back(seconds / kFramesPerBatch);

    start = Clock::now();
    companion_bench_bare_frames(components.data(), live, kFramesPerBatch);
    bare.push_back(secondsSince(start) / kFramesPerBatch);
  }

  const double ours = median(frame);
  const double loop = median(bare);
  std::vector<Row> rows;
  const std::string n = std::to_string(live);
  rows.push_back({"steady frame on a guide tip (" + n + " updating components)", duration(ours),
                  duration(loop) + " (bare loop of the frame's " + n + " virtual update() calls)",
                  ratio(ours / loop), "<= 2x", verdict(ours <= 2 * loop)});
  // The count is the sum over all rounds, not a median, so a single allocation in any frame fails
  // the row.
  rows.push_back({"frame-thread allocations in those frames",
                  std::to_string(allocations) + " in " + count(framesCounted) + " frames", "", "",
                  "0", verdict(allocations == 0)});
  if (options.instructions) {
    rows.push_back(instructionRow("steady frame, in instructions", [&] {
      // Collection is on only inside the named function, so starting the world in the child is
      // left out and the total divides evenly by the frames.
      const double counted =
          countInstructions(options, countedWork(options, "steady-frames", kCountedFrames),
                            "companion_bench_steady_frames");
      std::vector<std::string> bareCommand = countedWork(options, "bare-frames", kCountedFrames);
      // The child builds no world for this kind and could not find the number of components by
      // itself, so it is passed along.
      bareCommand.push_back(n);
      const double bareCounted =
          countInstructions(options, bareCommand, "companion_bench_bare_frames");
      // The measure stays empty here because instructionRow fills it in.
      return Row{"",
                 count(counted / kCountedFrames),
                 count(bareCounted / kCountedFrames),
                 ratio(counted / bareCounted),
                 "",
                 ""};
    }));
  }
  return rows;
}

std::vector<Row> appTimeRows(const Options& options) {
  auto world = worldOnAGuideTip(options.content);
  // One untimed minute first, so that the costs of a first run stay out of the samples.
  companion_bench_app_time(world.get(), 60);
  std::vector<double> tenMinutes, aDay;
  for (int round = 0; round < options.rounds(9, 3); ++round) {
    const auto start = Clock::now();
    companion_bench_app_time(world.get(), 600);
    tenMinutes.push_back(secondsSince(start));
  }
  // The same world goes on, so the long runs begin after the app time already spent: 9 rounds
  // above would be 90 minutes.
  for (int round = 0; round < options.rounds(3, 1); ++round) {
    const auto start = Clock::now();
    companion_bench_app_time(world.get(), 24 * 3600);
    aDay.push_back(secondsSince(start));
  }
  std::vector<Row> rows;
  rows.push_back({"10 min of app time on a guide tip", duration(median(tenMinutes)), "", "",
                  "<= 50 ms", verdict(median(tenMinutes) <= 0.050)});
  if (options.instructions) {
    rows.push_back(instructionRow("10 min of app time, in instructions", [&] {
      // For this kind N is a number of seconds, not of repetitions, so the count already stands
      // for the whole ten minutes and is not divided.
      const double counted = countInstructions(options, countedWork(options, "app-time", 600),
                                               "companion_bench_app_time");
      return Row{"", count(counted), "", "", "", ""};
    }));
  }
  rows.push_back({"24 h of app time on a guide tip", duration(median(aDay)), "", "", "<= 10 s",
                  verdict(median(aDay) <= 10)});
  return rows;
}

std::vector<Row> pageTurnRows(const Options& options) {
  auto world = worldOnAGuideTip(options.content);
  const std::string scenes = (options.content / "scenes").string();
  const engine::ComponentRegistry& registry = world->runtime()->registry();

  std::vector<double> turns, parses;
  for (long turn = 0; turn < options.rounds(201, 41); ++turn) {
    // Waited before the clock is read, so the pause between turns is not part of the sample.
    world->wait(kSecondsBetweenTurns);
    auto start = Clock::now();
    if (!companion_bench_page_turn(world.get(), pageTurnButton(turn))) {
      throw std::runtime_error(std::string("the page did not turn at ") + pageTurnButton(turn));
    }
    turns.push_back(secondsSince(start));
    start = Clock::now();
    // Parsed with the running world's own registry, right after each turn, so that both samples of
    // a pair are taken under like conditions.
    if (!companion_bench_scene_parse(scenes.c_str(), kGuideScene, &registry)) {
      throw std::runtime_error(std::string("cannot parse ") + kGuideScene);
    }
    parses.push_back(secondsSince(start));
  }

  const double ours = median(turns);
  const double parse = median(parses);
  std::vector<Row> rows;
  const std::string file = std::string(kGuideScene) + ".json";
  // Both limits must hold. With a parse of 400 µs, a turn of 45 µs passes the 50 µs limit but
  // fails the tenfold one, since 450 µs is more than 400 µs.
  rows.push_back({"page turn (tap to the next scene's first frame)", duration(ours),
                  duration(parse) + " (reading and parsing " + file + ")",
                  ratio(parse / ours) + " faster", ">= 10x faster, <= 50 µs",
                  verdict(parse >= 10 * ours && ours <= 50e-6)});
  if (options.instructions) {
    rows.push_back(instructionRow("page turn, in instructions", [&] {
      const double counted = countInstructions(
          options, countedWork(options, "page-turns", kCountedTurns), "companion_bench_page_turn");
      const double parseCounted =
          countInstructions(options, countedWork(options, "scene-parses", kCountedTurns),
                            "companion_bench_scene_parse");
      return Row{"",
                 count(counted / kCountedTurns),
                 count(parseCounted / kCountedTurns),
                 ratio(parseCounted / counted) + " faster",
                 "",
                 ""};
    }));
  }
  return rows;
}

// Throws when arguments are missing or the kind is unknown, and answers 1 when a page does not
// turn or the scene does not parse. countInstructions takes a non-zero exit code as a failed run,
// so a partial count never becomes a row.
int countedWorkChild(int argc, char** argv) {
  if (argc < 3) throw std::runtime_error("count KIND CONTENT N [COMPONENTS]");
  const std::string kind = argv[0];
  const std::filesystem::path content = argv[1];
  const long n = std::stol(argv[2]);
  // Handled before the world is made, as the bare loop needs only the components.
  if (kind == "bare-frames") {
    if (argc < 4) throw std::runtime_error("count bare-frames CONTENT N COMPONENTS");
    const int live = std::stoi(argv[3]);
    const auto owned = makeBareComponents(live);
    std::vector<BareComponent*> components;
    for (const auto& c : owned)
      components.push_back(c.get());
    companion_bench_bare_frames(components.data(), live, n);
    return 0;
  }
  auto world = worldOnAGuideTip(content);
  if (kind == "steady-frames") {
    companion_bench_steady_frames(world.get(), n);
  } else if (kind == "app-time") {
    companion_bench_app_time(world.get(), static_cast<double>(n));
  } else if (kind == "page-turns") {
    // Paced like the timed turns. The waits run outside companion_bench_page_turn and so are not
    // collected.
    for (long turn = 0; turn < n; ++turn) {
      world->wait(kSecondsBetweenTurns);
      if (!companion_bench_page_turn(world.get(), pageTurnButton(turn))) return 1;
    }
  } else if (kind == "scene-parses") {
    const std::string scenes = (content / "scenes").string();
    for (long i = 0; i < n; ++i) {
      if (!companion_bench_scene_parse(scenes.c_str(), kGuideScene,
                                       &world->runtime()->registry())) {
        return 1;
      }
    }
  } else {
    throw std::runtime_error("no counted work called " + kind);
  }
  return 0;
}

}  // namespace bench
