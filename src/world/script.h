#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/expected.h"

namespace cli {

// What a script can say. Each verb is described once, in the table of script.cpp, which gives
// its name, its arguments' check and what it works on; parsing, the split of settings from
// actions and the runner all follow that table.
enum class Verb {
  // Settings of the simulated world, which a preview takes from a script too.
  Network,
  TimeService,
  Probe,
  DeviceDay,
  Ads,
  Viewer,
  Android,
  Plugin,
  Screen,
  // The app process.
  Start,
  Restart,
  Stop,
  Wait,
  // Actions on the running app.
  Back,
  Tap,
  Touch,
  Focus,
  Return,
  Inspect,
  Shot,
  // Checks of the trace written so far.
  Expect,
  ExpectNot,
};

// What a verb works on.
enum class VerbUse {
  Setting,         // the simulated world, at once, with or without an app running
  NetworkSetting,  // a Setting of the simulated network's answers, which a real network has not
  Process,         // the app process: starting it, stopping it, letting time pass
  App,             // the running app; an error when none is running
  Check,           // the trace so far, with or without an app running
};

// The verb's name, as scripts write it.
std::string_view verbName(Verb verb);
VerbUse verbUse(Verb verb);
// Whether the verb is a setting of the simulated world rather than an action.
inline bool isSetting(Verb verb) {
  return verbUse(verb) == VerbUse::Setting || verbUse(verb) == VerbUse::NetworkSetting;
}

// One command of a scenario script: its line number, its verb and its arguments, with quoted
// texts already unquoted.
struct Command {
  int line = 0;
  Verb verb = Verb::Start;
  std::vector<std::string> args;
  // Whether each argument was a text in quotes, which is never a keyword.
  std::vector<bool> quoted;
};

struct Script {
  // The file the script came from, as errors name it.
  std::string file = "script";
  std::vector<Command> commands;
};

// Reads a script: one command per line, "#" to the end of a line is a comment (outside quotes),
// texts in double quotes with \" and \\ escapes. Every verb and its arguments are checked here,
// so a bad script fails before anything runs. Answers the script, or every bad line as
// "FILE:N: what is wrong".
engine::Expected<Script, engine::Errors> parseScript(std::string_view text,
                                                     std::string file = "script");

// The script's settings of the simulated network, each refused as "FILE:N: what is wrong": a run
// on the real network has no such settings, and refuses them before anything runs.
engine::Errors simulatedNetworkSettings(const Script& script);

// A command as a line of a script, which parseScript reads back as the same command.
std::string scriptLine(const Command& command);
// A word of a script line: `text` as it is, or in quotes when it needs them (or was quoted).
std::string scriptWord(std::string_view text, bool quoted = false);

}  // namespace cli
