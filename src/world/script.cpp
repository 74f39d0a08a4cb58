#include "world/script.h"

#include <charconv>
#include <limits>
#include <optional>
#include <sstream>

#include "engine/closest_name.h"
#include "world/trace_kinds.h"

namespace cli {

namespace {

struct Token {
  std::string text;
  bool quoted = false;
};

// Splits a line into words and quoted texts; the comment is dropped.
engine::Expected<std::vector<Token>> tokenize(std::string_view line) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      Token t{"", true};
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d == '\\' && i < line.size()) {
          const char e = line[i++];
          t.text += e == 'n' ? '\n' : e;
        } else {
          t.text += d;
        }
      }
      if (!closed) return engine::Unexpected{engine::Error{"a text in quotes is not closed"}};
      tokens.push_back(std::move(t));
    } else {
      Token t;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
             line[i] != '#') {
        t.text += line[i++];
      }
      tokens.push_back(std::move(t));
    }
  }
  return tokens;
}

// Seconds of app time, up to a million (eleven days): enough for any scenario, and a count of
// frames that cannot overflow.
constexpr double kLongestWait = 1e6;
// The largest screen side, in pixels.
constexpr int kLargestScreen = 100000;

bool isNumber(const std::string& s, double limit) {
  if (s.empty()) return false;
  std::istringstream in(s);
  double d = 0;
  in >> d;
  return in && in.peek() == EOF && d >= 0 && d <= limit;
}

bool isInteger(const std::string& s, int low, int high) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size() && v >= low && v <= high;
}

// The arguments of one command, as the verbs' checks read them.
class Args {
 public:
  explicit Args(const std::vector<Token>& tokens) : tokens_(tokens) {}

  std::size_t size() const { return tokens_.size(); }
  bool quoted(std::size_t i) const { return i < size() && tokens_[i].quoted; }
  // Whether argument i is one of the keywords; a quoted text never is.
  bool word(std::size_t i, std::initializer_list<std::string_view> keywords) const {
    if (i >= size() || tokens_[i].quoted) return false;
    for (auto keyword : keywords) {
      if (tokens_[i].text == keyword) return true;
    }
    return false;
  }
  bool number(std::size_t i, double limit = kLongestWait) const {
    return i < size() && isNumber(tokens_[i].text, limit);
  }
  // Argument i as a number; only for one that `number` or `integer` accepted.
  double value(std::size_t i) const { return std::stod(tokens_[i].text); }
  bool integer(std::size_t i, int low = std::numeric_limits<int>::min(),
               int high = std::numeric_limits<int>::max()) const {
    return i < size() && isInteger(tokens_[i].text, low, high);
  }
  // Whether the arguments end at i, or go on with a delay, "after SECONDS", and end there.
  bool endsOrDelays(std::size_t i) const {
    return size() == i || (size() == i + 2 && word(i, {"after"}) && number(i + 1));
  }

 private:
  const std::vector<Token>& tokens_;
};

struct VerbRow {
  std::string_view name;
  Verb verb;
  VerbUse use;
  // The error of arguments that `accepts` rejects.
  std::string_view usage;
  bool (*accepts)(const Args& a);
};

bool none(const Args& a) {
  return a.size() == 0;
}

// Every verb, in the order of the Verb enumeration.
constexpr VerbRow kVerbs[] = {
    {"network", Verb::Network, VerbUse::NetworkSetting, "usage: network online|offline",
     [](const Args& a) {
       return a.size() == 1 && a.word(0, {"online", "offline"});
     }},
    {"time-service", Verb::TimeService, VerbUse::NetworkSetting,
     "usage: time-service \"TEXT\"|fail|cut-short|status N [after SECONDS] (N an HTTP status, "
     "100 to 599)",
     [](const Args& a) {
       return ((a.quoted(0) || a.word(0, {"fail", "cut-short"})) && a.endsOrDelays(1)) ||
              (a.word(0, {"status"}) && a.integer(1, 100, 599) && a.endsOrDelays(2));
     }},
    // Statuses are those of HTTP; a failed connection and a body cut short have their own words.
    {"probe", Verb::Probe, VerbUse::NetworkSetting,
     "usage: probe ok|fail|cut-short|status N [after SECONDS] (N an HTTP status, 100 to 599)",
     [](const Args& a) {
       return (a.word(0, {"ok", "fail", "cut-short"}) && a.endsOrDelays(1)) ||
              (a.word(0, {"status"}) && a.integer(1, 100, 599) && a.endsOrDelays(2));
     }},
    {"device-day", Verb::DeviceDay, VerbUse::Setting, "usage: device-day N (1 to 31)",
     [](const Args& a) { return a.size() == 1 && a.integer(0, 1, 31); }},
    {"ads", Verb::Ads, VerbUse::Setting,
     "usage: ads interstitial|rewarded fill|fail SECONDS, ads interstitial|rewarded display "
     "ok|fail, or ads init SECONDS (0 to 1000000)",
     [](const Args& a) {
       return (a.size() == 2 && a.word(0, {"init"}) && a.number(1)) ||
              (a.size() == 3 && a.word(0, {"interstitial", "rewarded"}) &&
               ((a.word(1, {"fill", "fail"}) && a.number(2)) ||
                (a.word(1, {"display"}) && a.word(2, {"ok", "fail"}))));
     }},
    {"viewer", Verb::Viewer, VerbUse::Setting, "usage: viewer watch [twice]|close-early",
     [](const Args& a) {
       return (a.size() == 1 && a.word(0, {"watch", "close-early"})) ||
              (a.size() == 2 && a.word(0, {"watch"}) && a.word(1, {"twice"}));
     }},
    {"android", Verb::Android, VerbUse::Setting, "usage: android installed|missing PACKAGE",
     [](const Args& a) {
       return a.size() == 2 && a.word(0, {"installed", "missing"});
     }},
    {"plugin", Verb::Plugin, VerbUse::Setting, "usage: plugin present|missing",
     [](const Args& a) {
       return a.size() == 1 && a.word(0, {"present", "missing"});
     }},
    // The size in whole pixels, at least one each way; the safe area in pixels from the corner,
    // inside the screen, as a phone reports it.
    {"screen", Verb::Screen, VerbUse::Setting,
     "usage: screen W H SAFE_X SAFE_Y SAFE_W SAFE_H (W and H whole pixels; the safe area inside "
     "the screen)",
     [](const Args& a) {
       bool ok =
           a.size() == 6 && a.integer(0, 1, kLargestScreen) && a.integer(1, 1, kLargestScreen);
       for (std::size_t i = 2; ok && i < a.size(); ++i)
         ok = a.number(i, kLargestScreen);
       return ok && a.value(2) + a.value(4) <= a.value(0) && a.value(3) + a.value(5) <= a.value(1);
     }},
    {"start", Verb::Start, VerbUse::Process, "start takes no arguments", none},
    {"restart", Verb::Restart, VerbUse::Process, "restart takes no arguments", none},
    {"stop", Verb::Stop, VerbUse::Process, "stop takes no arguments", none},
    {"wait", Verb::Wait, VerbUse::Process, "usage: wait SECONDS (0 to 1000000)",
     [](const Args& a) { return a.size() == 1 && a.number(0); }},
    {"back", Verb::Back, VerbUse::App, "back takes no arguments", none},
    {"tap", Verb::Tap, VerbUse::App, "usage: tap TARGET [ARG]",
     [](const Args& a) { return a.size() == 1 || a.size() == 2; }},
    // A point of the screen in pixels from its top-left corner, as a finger lands on it.
    {"touch", Verb::Touch, VerbUse::App, "usage: touch X Y (pixels from the top-left corner)",
     [](const Args& a) {
       return a.size() == 2 && a.number(0, kLargestScreen) && a.number(1, kLargestScreen);
     }},
    {"focus", Verb::Focus, VerbUse::App, "usage: focus lost|gained",
     [](const Args& a) {
       return a.size() == 1 && a.word(0, {"lost", "gained"});
     }},
    // The user comes back from the app the app left for: now, or on their own a while later.
    {"return", Verb::Return, VerbUse::App, "usage: return [after SECONDS]",
     [](const Args& a) { return a.endsOrDelays(0); }},
    {"inspect", Verb::Inspect, VerbUse::App, "usage: inspect TARGET",
     [](const Args& a) { return a.size() == 1; }},
    {"shot", Verb::Shot, VerbUse::App, "usage: shot NAME",
     [](const Args& a) { return a.size() == 1; }},
    // The kind is checked against the trace's kinds when the line is read.
    {"expect", Verb::Expect, VerbUse::Check, "usage: expect KIND [\"TEXT\"]",
     [](const Args& a) { return (a.size() == 1 || a.size() == 2) && !a.quoted(0); }},
    {"expect-not", Verb::ExpectNot, VerbUse::Check, "usage: expect-not KIND [\"TEXT\"]",
     [](const Args& a) { return (a.size() == 1 || a.size() == 2) && !a.quoted(0); }},
};

constexpr bool tableFollowsTheEnumeration() {
  std::size_t i = 0;
  for (const auto& row : kVerbs) {
    if (static_cast<std::size_t>(row.verb) != i++) return false;
  }
  return i == static_cast<std::size_t>(Verb::ExpectNot) + 1;
}
static_assert(tableFollowsTheEnumeration(), "every verb has one row, in the enumeration's order");

const VerbRow& row(Verb verb) {
  return kVerbs[static_cast<std::size_t>(verb)];
}

const VerbRow* findVerb(std::string_view name) {
  for (const auto& row : kVerbs) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

// The command of one line, nothing for a line without one, or what is wrong with it.
engine::Expected<std::optional<Command>> readLine(int number, std::string_view line) {
  auto tokens = TRY(tokenize(line));
  if (tokens.empty()) return std::optional<Command>();
  if (tokens[0].quoted) return engine::Unexpected{engine::Error{"a command starts with a word"}};
  const VerbRow* verb = findVerb(tokens[0].text);
  if (!verb) {
    std::vector<std::string> names;
    for (const auto& known : kVerbs)
      names.emplace_back(known.name);
    return engine::Unexpected{engine::Error{"unknown command \"" + tokens[0].text + "\"" +
                                            engine::didYouMean(tokens[0].text, names)}};
  }
  tokens.erase(tokens.begin());
  if (!verb->accepts(Args(tokens))) {
    return engine::Unexpected{engine::Error{std::string(verb->usage)}};
  }
  if (verb->use == VerbUse::Check && !findTraceKind(tokens[0].text)) {
    return engine::Unexpected{engine::Error{"no trace line is of the kind \"" + tokens[0].text +
                                            "\"" +
                                            engine::didYouMean(tokens[0].text, traceKindNames())}};
  }
  Command command{number, verb->verb, {}, {}};
  for (auto& t : tokens) {
    command.args.push_back(std::move(t.text));
    command.quoted.push_back(t.quoted);
  }
  return std::optional(std::move(command));
}

}  // namespace

std::string_view verbName(Verb verb) {
  return row(verb).name;
}

VerbUse verbUse(Verb verb) {
  return row(verb).use;
}

engine::Expected<Script, engine::Errors> parseScript(std::string_view text, std::string file) {
  Script script;
  script.file = std::move(file);
  engine::Errors errors;
  int number = 0;
  // Editors may begin a UTF-8 file with a byte-order mark: it is no part of the first line.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::size_t at = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  while (at <= text.size()) {
    const auto end = text.find('\n', at);
    const std::string_view line =
        text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    at = end == std::string_view::npos ? text.size() + 1 : end + 1;
    ++number;
    auto command = readLine(number, line);
    if (!command) {
      errors.push_back(script.file + ":" + std::to_string(number) + ": " + command.error().message);
    } else if (*command) {
      script.commands.push_back(std::move(**command));
    }
  }
  if (!errors.empty()) return engine::Unexpected{std::move(errors)};
  return script;
}

engine::Errors simulatedNetworkSettings(const Script& script) {
  engine::Errors errors;
  for (const auto& c : script.commands) {
    if (verbUse(c.verb) != VerbUse::NetworkSetting) continue;
    errors.push_back(script.file + ":" + std::to_string(c.line) + ": " +
                     std::string(verbName(c.verb)) +
                     " sets up the simulated network and needs it (--network simulated); this "
                     "run is on the real network");
  }
  return errors;
}

std::string scriptWord(std::string_view text, bool quoted) {
  const bool plain =
      !quoted && !text.empty() && text.find_first_of(" \t\r\n\"#\\") == std::string_view::npos;
  if (plain) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

std::string scriptLine(const Command& command) {
  std::string line(verbName(command.verb));
  for (std::size_t i = 0; i < command.args.size(); ++i)
    line += " " + scriptWord(command.args[i], i < command.quoted.size() && command.quoted[i]);
  return line;
}

}  // namespace cli
