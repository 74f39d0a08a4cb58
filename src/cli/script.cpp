/*
 * Turns a script's text into commands, line by line: tokenize() splits a line into words and
 * quoted texts, and check() holds them against the usage of the verb. parseScript() notes an error
 * for a bad line and goes on, so one pass reports every bad line. The result can therefore hold
 * both commands and errors, and a caller must look at the errors before running anything. Whether
 * a token was quoted is kept through to the command, because a quoted text never counts as a
 * keyword.
 */
#include "cli/script.h"

#include <charconv>
#include <limits>
#include <optional>
#include <sstream>

namespace cli {

namespace {

struct Token {
  std::string text;
  bool quoted = false;
};

// Splits a line into words and quoted texts; the comment is dropped. Empty on a bad quote.
std::optional<std::vector<Token>> tokenize(std::string_view line, std::string& error) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      // The token is made before its text is read, so "" gives an empty argument instead of none.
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
          // \n becomes a line break; after a backslash any other character stands for itself,
          // which covers \" and \\.
          t.text += e == 'n' ? '\n' : e;
        } else {
          t.text += d;
        }
      }
      // Lines are split before this runs, so a quoted text cannot reach into the next line.
      if (!closed) {
        error = "a text in quotes is not closed";
        return std::nullopt;
      }
      tokens.push_back(std::move(t));
    } else {
      Token t;
      // A word ends at a blank or at "#", so `wait 2#pause` gives wait and 2. A quote inside a
      // word is an ordinary character.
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

bool isNumber(const std::string& s, double limit = kLongestWait) {
  if (s.empty()) return false;
  std::istringstream in(s);
  double d = 0;
  in >> d;
  // The stream is tested before peek(), which sets the fail bit when the number ended the text.
  // The peek refuses leftovers: "1.5" passes, "1.5s" does not.
  return in && in.peek() == EOF && d >= 0 && d <= limit;
}

bool isInteger(const std::string& s, int low = std::numeric_limits<int>::min(),
               int high = std::numeric_limits<int>::max()) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars reports overflow through `ec` and stops at the first character it cannot use, so
  // "12a" fails on `end`. It takes no leading blank or plus sign: "+5" is refused.
  return ec == std::errc() && end == s.data() + s.size() && v >= low && v <= high;
}

// Checks the arguments of one verb; answers what is wrong, or empty.
std::string check(const std::string& verb, const std::vector<Token>& a) {
  const auto n = a.size();
  // False for an index past the last argument, so it can be asked without a count; the count is
  // still compared to refuse extra arguments.
  auto word = [&](std::size_t i, std::initializer_list<const char*> options) {
    if (i >= n || a[i].quoted) return false;
    for (const char* o : options) {
      if (a[i].text == o) return true;
    }
    return false;
  };
  if (verb == "network") {
    return n == 1 && word(0, {"online", "offline"}) ? "" : "usage: network online|offline";
  }
  if (verb == "time-service") {
    return n == 1 && (a[0].quoted || word(0, {"fail", "cut-short"}))
               ? ""
               : "usage: time-service \"TEXT\"|fail|cut-short";
  }
  if (verb == "probe") {
    if (n == 1 && word(0, {"ok", "fail", "cut-short"})) return "";
    if (n == 2 && word(0, {"status"}) && isInteger(a[1].text)) return "";
    return "usage: probe ok|fail|cut-short|status N";
  }
  if (verb == "device-day") {
    return n == 1 && isInteger(a[0].text, 1, 31) ? "" : "usage: device-day N (1 to 31)";
  }
  if (verb == "ads") {
    if (n == 2 && word(0, {"init"}) && isNumber(a[1].text)) return "";
    if (n == 3 && word(0, {"interstitial", "rewarded"}) && word(1, {"fill", "fail"}) &&
        isNumber(a[2].text)) {
      return "";
    }
    return "usage: ads interstitial|rewarded fill|fail SECONDS, or ads init SECONDS (0 to 1000000)";
  }
  if (verb == "viewer") {
    return n == 1 && word(0, {"watch", "close-early"}) ? "" : "usage: viewer watch|close-early";
  }
  if (verb == "android") {
    return n == 2 && word(0, {"installed", "missing"}) ? ""
                                                       : "usage: android installed|missing PACKAGE";
  }
  if (verb == "plugin") {
    return n == 1 && word(0, {"present", "missing"}) ? "" : "usage: plugin present|missing";
  }
  if (verb == "screen") {
    // The size in whole pixels, at least one each way; the safe area in pixels from the corner.
    constexpr int kLargest = 100000;
    // The count is tested first, so a[0] and a[1] are read only when all six arguments exist; the
    // loop then checks the last four and stops at the first bad one.
    bool ok = n == 6 && isInteger(a[0].text, 1, kLargest) && isInteger(a[1].text, 1, kLargest);
    for (std::size_t i = 2; ok && i < n; ++i)
      ok = isNumber(a[i].text, kLargest);
    return ok ? "" : "usage: screen W H SAFE_X SAFE_Y SAFE_W SAFE_H (W and H whole pixels)";
  }
  if (verb == "start" || verb == "restart" || verb == "stop" || verb == "back") {
    return n == 0 ? "" : verb + " takes no arguments";
  }
  if (verb == "wait") {
    return n == 1 && isNumber(a[0].text) ? "" : "usage: wait SECONDS (0 to 1000000)";
  }
  // Only the count is checked: whether the target exists is known only once the app runs.
  if (verb == "tap") return n == 1 || n == 2 ? "" : "usage: tap TARGET [ARG]";
  if (verb == "focus") {
    return n == 1 && word(0, {"lost", "gained"}) ? "" : "usage: focus lost|gained";
  }
  if (verb == "inspect") return n == 1 ? "" : "usage: inspect TARGET";
  if (verb == "shot") return n == 1 ? "" : "usage: shot NAME";
  return "unknown command \"" + verb + "\"";
}

}  // namespace

Script parseScript(std::string_view text) {
  Script script;
  int number = 0;
  std::size_t at = 0;
  // With `<=`, a text ending in a line break yields one more, empty line, which gives no command;
  // an empty text yields just that line.
  while (at <= text.size()) {
    const auto end = text.find('\n', at);
    const std::string_view line =
        text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    // Past the end by one after the last line, which is what ends the loop.
    at = end == std::string_view::npos ? text.size() + 1 : end + 1;
    // Blank and comment lines count too, so the numbers in messages match the script's text.
    ++number;
    std::string error;
    auto tokens = tokenize(line, error);
    if (!tokens) {
      script.errors.push_back({number, error});
      continue;
    }
    if (tokens->empty()) continue;
    if ((*tokens)[0].quoted) {
      script.errors.push_back({number, "a command starts with a word"});
      continue;
    }
    Command command{number, (*tokens)[0].text, {}, {}};
    std::vector<Token> args(tokens->begin() + 1, tokens->end());
    if (auto problem = check(command.verb, args); !problem.empty()) {
      script.errors.push_back({number, problem});
      continue;
    }
    // Both lists grow together, so quoted[i] always speaks of args[i].
    for (auto& t : args) {
      command.args.push_back(std::move(t.text));
      command.quoted.push_back(t.quoted);
    }
    script.commands.push_back(std::move(command));
  }
  return script;
}

}  // namespace cli
