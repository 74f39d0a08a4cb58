/*
 * Writes a bash completion function as text, from the options and arguments the command line
 * parser holds. The preamble it prints finds the subcommand and sets the shell variables cur,
 * prev, at and arguments; the branch printed per subcommand reads them, so both must agree on
 * those names. Each branch tries three things in turn: the value of the option just before the
 * cursor, option names when the word starts with a dash, and otherwise the argument at that
 * position. Candidates for a value are chosen by its type name.
 */
#include "cli/completion.h"

#include <sstream>

#include "world/device_profiles.h"
#include "world/trace_kinds.h"

namespace cli {

namespace {

std::string joined(const std::vector<std::string>& words, const char* between = " ") {
  std::string text;
  for (const auto& w : words)
    text += (text.empty() ? "" : between) + w;
  return text;
}

std::vector<std::string> split(const std::string& text, char at) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, at);)
    parts.push_back(part);
  return parts;
}

// The shell's words that put the candidates for the word being completed into COMPREPLY, by the
// value's type name; empty for a value that completes to nothing.
std::string valueCompletion(const std::string& type) {
  const auto words = [](const std::vector<std::string>& w) {
    return "mapfile -t COMPREPLY < <(compgen -W \"" + joined(w) + "\" -- \"$cur\")";
  };
  // The type name is searched for these words in turn and the first hit wins: "KIND[,KIND...]" is
  // taken as KIND, and a name that holds a bar is split into words only when none of the others
  // fit.
  if (type.find("DIR") != std::string::npos)
    return "mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")";
  if (type.find("FILE") != std::string::npos)
    return "mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")";
  if (type.find("DEVICE") != std::string::npos) return words(deviceProfileNames());
  // For "a,b" the shell keeps "a," as the prefix, completes "b" alone and puts the prefix back on
  // each candidate; nospace lets another comma follow.
  if (type.find("KIND") != std::string::npos) {
    // A list: the kind after the last comma, the ones before it kept.
    return "local before=\"\"; [[ \"$cur\" == *,* ]] && before=\"${cur%,*},\"; mapfile -t "
           "COMPREPLY < <(compgen -P \"$before\" -W \"" +
           joined(traceKindNames()) + "\" -- \"${cur##*,}\"); compopt -o nospace 2>/dev/null";
  }
  // Runs the program being completed to list its scenes; the sed strips the " (first)" that
  // scenesCommand appends, so both have to change together.
  if (type.find("SCENE") != std::string::npos) {
    return "mapfile -t COMPREPLY < <(compgen -W \"$(\"${COMP_WORDS[0]}\" scenes 2>/dev/null | "
           "sed 's/ (first)$//')\" -- \"$cur\")";
  }
  if (type.find("SHELL") != std::string::npos) return words({"bash"});
  if (type.find('|') != std::string::npos) return words(split(type, '|'));
  return {};
}

std::vector<std::string> namesOf(const CLI::Option& option) {
  std::vector<std::string> names;
  for (const auto& s : option.get_snames())
    names.push_back("-" + s);
  for (const auto& l : option.get_lnames())
    names.push_back("--" + l);
  return names;
}

// Positionals are left out because they are completed by position, not by a name before them.
bool takesAValue(const CLI::Option& option) {
  // A flag expects no value.
  return !option.get_positional() && option.get_expected_max() > 0 &&
         option.get_type_size_max() > 0;
}

// The options' names: every option's, or only those of options that take a value.
std::vector<std::string> optionNames(const CLI::App& command, bool valuedOnly = false) {
  std::vector<std::string> names;
  for (const CLI::Option* option : command.get_options()) {
    if (option->get_positional() || (valuedOnly && !takesAValue(*option))) continue;
    for (auto& n : namesOf(*option))
      names.push_back(std::move(n));
  }
  return names;
}

void writeCommand(const CLI::App& command, std::ostream& out) {
  out << "    " << command.get_name() << ")\n";
  const std::vector<std::string> valued = optionNames(command, true);
  // The arguments before the word being completed: the words that are no option or its value.
  out << "      for ((i = at + 1; i < COMP_CWORD; i++)); do\n";
  out << "        case \"${COMP_WORDS[i]}\" in\n";
  // These names must be matched before the general dash pattern, since their value is skipped too:
  // in "run --data d road" only road counts as an argument. Without such options the line is left
  // out, as a case branch with no pattern is a syntax error in bash.
  if (!valued.empty()) out << "          " << joined(valued, "|") << ") i=$((i + 1)) ;;\n";
  out << "          -*) ;;\n";
  out << "          *) arguments=$((arguments + 1)) ;;\n";
  out << "        esac\n";
  out << "      done\n";
  out << "      case \"$prev\" in\n";
  for (const CLI::Option* option : command.get_options()) {
    if (!takesAValue(*option)) continue;
    const std::string complete = valueCompletion(option->get_type_name());
    out << "        " << joined(namesOf(*option), "|") << ")\n";
    if (!complete.empty()) out << "          " << complete << "\n";
    // Returns even when the value has no candidates, so that option names and arguments are not
    // offered in its place.
    out << "          return ;;\n";
  }
  out << "      esac\n";
  out << "      if [[ \"$cur\" == -* ]]; then\n";
  out << "        mapfile -t COMPREPLY < <(compgen -W \"" << joined(optionNames(command))
      << "\" -- \"$cur\")\n";
  out << "        return\n";
  out << "      fi\n";
  // The arguments, by how many came before the word being completed.
  std::vector<const CLI::Option*> arguments;
  for (const CLI::Option* option : command.get_options()) {
    if (option->get_positional()) arguments.push_back(option);
  }
  if (!arguments.empty()) {
    out << "      case \"$arguments\" in\n";
    // The branch number is the count of arguments already typed: 0 completes the first one. An
    // argument without candidates gets no branch.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      const std::string complete = valueCompletion(arguments[i]->get_type_name());
      if (complete.empty()) continue;
      out << "        " << i << ") " << complete << " ;;\n";
    }
    out << "      esac\n";
  }
  out << "      ;;\n";
}

}  // namespace

std::string bashCompletion(const CLI::App& app) {
  const std::string name = app.get_name();
  std::vector<std::string> subcommands;
  // The filter that accepts everything is needed: without one, the library returns only the
  // subcommands that were parsed.
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
    subcommands.push_back(command->get_name());
  std::ostringstream out;
  // The printed search stops at the first word naming a subcommand and keeps its index in at, just
  // after which each branch starts counting arguments.
  out << "# bash completion of " << name << ", made from its own options by `" << name
      << " completion bash`:\n"
      << "# source it, or put it in ~/.local/share/bash-completion/completions/" << name << ".\n"
      << "_" << name << "() {\n"
      << "  local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
      << "  local command=\"\" at=0 arguments=0 i\n"
      << "  # The subcommand: the first word that names one.\n"
      << "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
      << "    case \"${COMP_WORDS[i]}\" in\n"
      << "      " << joined(subcommands, "|") << ")\n"
      << "        command=\"${COMP_WORDS[i]}\" at=$i\n"
      << "        break ;;\n"
      << "    esac\n"
      << "  done\n"
      << "  COMPREPLY=()\n"
      << "  case \"$command\" in\n"
      << "    \"\")\n"
      << "      mapfile -t COMPREPLY < <(compgen -W \"" << joined(subcommands) << " "
      << joined(optionNames(app)) << "\" -- \"$cur\")\n"
      << "      ;;\n";
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
    writeCommand(*command, out);
  out << "  esac\n"
      << "}\n"
      << "complete -o filenames -o bashdefault -F _" << name << " " << name << "\n";
  return out.str();
}

}  // namespace cli
