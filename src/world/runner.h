#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "engine/connection.h"
#include "world/app_inputs.h"
#include "world/script.h"
#include "world/trace.h"
#include "world/world.h"

namespace cli {

// Runs a scenario script against a simulated world, writing the trace to `out` as it happens.
// Answers the process exit code: 0 when the run completed, 1 when an expectation of the script
// did not hold, 2 when a command failed, 128 + N when signal N asked the world to stop (the run
// then ends cleanly after the command it came in). The message, as "FILE:LINE: what", goes to
// `errors`. The script's actions on the app go through `inputs` when given (which outlives the
// runner), and to the world's own process otherwise; settings, checks and inspections go to the
// world.
class Runner {
 public:
  using ShotHook = std::function<void(World&, const std::string& name)>;

  Runner(World& world, std::ostream& out, std::ostream& errors, TraceOptions trace = {},
         AppInputs* inputs = nullptr);

  // Called for each `shot NAME` and after each scene change, when set before the run.
  void setShotHook(ShotHook hook) { shot_ = std::move(hook); }

  int run(const Script& script);
  // The same run fed one command at a time, for a caller that decides the next command as it
  // goes: begin(), then step() per command (false when it failed), then end().
  void begin();
  bool step(const Command& c);
  void end();
  // Applies the script's settings of the world only (no actions), as a preview's start.
  void applySettings(const Script& settings);

 private:
  bool execute(const Command& c);
  bool execute(const Command& c, bool);
  // The steps of a command, by what it works on (verbUse): a setting of the simulated world,
  // which takes effect at once; the app process (start, restart, stop, wait); an action on the
  // running app.
  void applySetting(const Command& c);
  bool runProcess(const Command& c);
  bool actOnApp(const Command& c, engine::Runtime& runtime);
  bool fail(const Command& c, const std::string& message, int code = 2);
  bool stopped(const Command& c, int signal);
  bool tap(const Command& c, engine::Runtime& runtime);
  bool expect(const Command& c);

  World& world_;
  WorldInputs worldInputs_;
  AppInputs& inputs_;
  Trace trace_;
  std::ostream& errors_;
  // The script's file, as errors name it.
  std::string file_ = "script";
  int code_ = 0;
  bool started_ = false;  // whether a start or restart of the script has run
  // The lines an expectation looks at: from the first trace line after the previous check, where
  // `windowLine_` of the script looked last (0: the script's start). Expectations that follow
  // each other directly are one check and look at the same lines.
  std::size_t windowFrom_ = 0;
  std::size_t unchecked_ = 0;
  int windowLine_ = 0;
  int checkedAt_ = 0;
  bool lastWasCheck_ = false;
  ShotHook shot_;
  std::string sceneToShoot_;
  std::uint64_t sceneFrame_ = 0;
  // Shoots each new scene once it has painted; it goes with the runner.
  engine::Connection afterFrame_;
  // The trace: the journal's entries as they are written; last, so that it goes first.
  engine::Connection journalListener_;
};

// Writes the seed of the world's random draws into its journal ("seed N"), as the first line of
// a trace: the same seed replays the run.
void recordSeed(World& world);

// How a message names the signal that stopped a run: "SIGTERM", "SIGINT", or "signal N".
std::string signalName(int signal);

// The scenario run when no script is given: the app's typical road, from the first start
// through consent, the tips, the final screen and a rewarded ad to the game's launch.
const char* typicalRoadScript();

}  // namespace cli
