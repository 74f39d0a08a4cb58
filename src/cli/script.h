#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cli {

// One command of a scenario script: its line number, its verb and its arguments, with quoted
// texts already unquoted.
struct Command {
  int line = 0;
  std::string verb;
  std::vector<std::string> args;
  // Whether each argument was a text in quotes, which is never a keyword.
  std::vector<bool> quoted;
};

struct ScriptError {
  int line = 0;
  std::string message;
};

struct Script {
  std::vector<Command> commands;
  std::vector<ScriptError> errors;
};

// Reads a script: one command per line, "#" to the end of a line is a comment (outside quotes),
// texts in double quotes with \" and \\ escapes. Every verb and its arguments are checked here,
// so a bad script fails before anything runs.
Script parseScript(std::string_view text);

}  // namespace cli
