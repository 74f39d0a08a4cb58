/*
 * Splits the details of a trace line into named fields, steered by a constant table with one row
 * for each kind of line. traceFields finds the row, then reads the details from left to right with
 * a single offset: first the fixed words, then either the rest as one field or NAME=VALUE pairs,
 * and last whatever is left over. The small readers before it work on offsets into the same text
 * and keep quoted texts whole, so that a space inside quotes splits nothing.
 */
#include "world/trace_kinds.h"

#include <nlohmann/json.hpp>

namespace cli {

namespace {

// The last braces of a row fill TraceFields in order: words, rest, pairs, keyValue. A row with {}
// there names no fields, so details on such a line come out as "more". The order of the rows is
// the order that traceKinds and traceKindNames give. The rows hold vectors, so the table is built
// as the program starts and must not be used from another file's static initialiser.
const TraceKind kKinds[] = {
    {"seed",
     "the seed of the run's random draws, first of every trace (--seed N replays it)",
     "seed 1",
     {{"seed"}, {}, false}},
    // The app and its scenes.
    {"scene", "a scene was loaded", "scene RobloxGuide0", {{"name"}, {}, false}},
    {"log", "a line of the app's debug log", "log use admob N: 3", {{}, "text", false}},
    {"quit", "the app quit", "quit", {}},
    {"overlay",
     "the app's ad overlay was shown or hidden",
     "overlay shown",
     {{"state"}, {}, false}},
    {"reward",
     "the app heard a rewarded ad's outcome: ok (rewarded) or no",
     "reward ok",
     {{"outcome"}, {}, false}},
    // The phone's services.
    {"pref", "a preference was written", "pref GDPRKEYBEN=1", {{}, {}, false, true}},
    {"pref-not-saved",
     "the preferences' file could not take the values written (they stay for this run only), "
     "and why",
     "pref-not-saved cannot create a temporary file in <data>: No space left on device",
     {{}, "reason", false}},
    {"file",
     "a file was written into the data folder, and its size",
     "file SkyIsland.zip 2308",
     {{"name", "bytes"}, {}, false}},
    {"http",
     "a request and how it ended (the outcome, the status when there was one, and why a "
     "connection failed)",
     "http GET https://www.example.com/ -> success 200",
     {{"method", "url", "->", "outcome", "status"}, "reason", false}},
    {"push",
     "a call into the push SDK",
     "push setForegroundDisplay notification",
     {{"call"}, "arguments", false}},
    {"intent",
     "an activity was started",
     "intent action=\"android.intent.action.VIEW\" data=\"robloxmobile://placeID=8251937406\" ...",
     {{}, {}, true}},
    {"uri",
     "a URI was opened",
     "uri \"market://details?id=com.companion.skylineguide\"",
     {{}, "uri", false}},
    {"toast",
     "a toast was shown",
     "toast \"Open the game and pick the world from its list of maps\"",
     {{}, "text", false}},
    {"plugin",
     "a call into the makers' Android plugin",
     "plugin InstallMod \"<data>/files/SkyIsland.zip\"",
     {{"method"}, "argument", false}},
    // The ad network.
    {"ad-load",
     "the app asked for an ad",
     "ad-load interstitial 4f2dce3653f3c834",
     {{"ad", "unit"}, {}, false}},
    {"ad-loaded",
     "the ad network filled a load",
     "ad-loaded interstitial 4f2dce3653f3c834",
     {{"ad", "unit"}, {}, false}},
    {"ad-load-failed",
     "a load failed, with the network's code",
     "ad-load-failed rewarded 6095f04dd0546d24 204",
     {{"ad", "unit", "code"}, {}, false}},
    {"ad-show",
     "the app asked to show an ad",
     "ad-show rewarded 6095f04dd0546d24",
     {{"ad", "unit"}, {}, false}},
    {"ad-displayed",
     "an ad is on screen",
     "ad-displayed rewarded 6095f04dd0546d24",
     {{"ad", "unit"}, {}, false}},
    {"ad-display-failed",
     "a show failed, with the code and the reason",
     "ad-display-failed interstitial 4f2dce3653f3c834 -23 \"ad not ready\"",
     {{"ad", "unit", "code"}, "reason", false}},
    {"ad-reward",
     "a rewarded ad granted its reward",
     "ad-reward rewarded 6095f04dd0546d24",
     {{"ad", "unit"}, {}, false}},
    {"ad-hidden",
     "an ad closed",
     "ad-hidden interstitial 4f2dce3653f3c834",
     {{"ad", "unit"}, {}, false}},
    // The user's inputs, as they reach the app, and the script's own lines.
    {"tap",
     "a tap reached the control (as the script named it, with its argument)",
     "tap ClickToRate 5",
     {{"target", "argument"}, {}, false}},
    {"tap-ignored",
     "a tap reached nothing, and why: under-ad, covered-by PATH, hidden, not-interactable, missed",
     "tap-ignored NextButton covered-by AdsManager/AdCanvas/Overlay",
     {{"target", "reason", "by"}, {}, false}},
    {"back", "the back key reached the app", "back", {}},
    {"back-ignored",
     "the back key did not reach the app, and why",
     "back-ignored interstitial ad on screen",
     {{}, "reason", false}},
    {"focus",
     "the app lost or regained its focus; lost to the action of the activity it started, or the "
     "URI it opened, when it left for another app",
     "focus lost to \"android.intent.action.CHOOSER\"",
     {{"state", "->", "to"}, {}, false}},
    {"ui",
     "what inspect shows of an object or a field",
     "ui Canvas/SafePanel/Title text=\"No internet connection\" shown=yes visible=yes",
     {{"target"}, {}, true}},
    {"stand-ins",
     "in a --java run, what went wrong with the Java stand-ins' own record",
     "stand-ins cannot read their record: ...",
     {{}, "problem", false}},
    {"shot",
     "a screenshot was written, by its path (the --shots folder made absolute)",
     "shot /home/me/shots/002-scene-GdprUpdated.png",
     {{}, "file", false}},
    {"reload",
     "in a preview with --watch, a file of the content changed and was taken up: a scene file "
     "restarts the app on the new scenes, a picture or a font goes to the drawing",
     "reload scenes/RobloxGuide0.json",
     {{}, "file", false}},
};

// A word of the details: its text, unquoted, and where the line goes on after it.
struct Word {
  // Quotes and backslashes are still in it as written: traceFields looks at a leading quote before
  // value() takes the quotes off.
  std::string text;
  // An offset into the whole details, not into the word: it stands on the space after the word, or
  // at the end of the text.
  std::size_t end = 0;
};

// Parsing as JSON undoes the escapes along with the quotes. Text that does not parse, or is not a
// string, comes back as written, so a malformed detail still reaches the trace.
std::string unquote(std::string_view quoted) {
  try {
    return nlohmann::json::parse(quoted).get<std::string>();
  } catch (const nlohmann::json::exception&) {
    return std::string(quoted);
  }
}

// The end of a quoted text that starts at `at`, after its closing quote.
std::size_t quotedEnd(std::string_view s, std::size_t at) {
  for (std::size_t i = at + 1; i < s.size(); ++i) {
    if (s[i] == '\\') {
      // The character after a backslash is stepped over, so that an escaped quote does not close
      // the text.
      ++i;
    } else if (s[i] == '"') {
      return i + 1;
    }
  }
  // A quote that is never closed takes the rest of the line.
  return s.size();
}

// The next word from `at`: a run up to a space, with texts in quotes kept whole.
Word nextWord(std::string_view s, std::size_t at) {
  std::size_t i = at;
  // A quote may open in the middle of a word: in k="a b" x the quote at 2 jumps to 7, past the
  // closing one, and the word is k="a b". Starting on a space would give an empty word, so callers
  // skip spaces first.
  while (i < s.size() && s[i] != ' ')
    i = s[i] == '"' ? quotedEnd(s, i) : i + 1;
  return {std::string(s.substr(at, i - at)), i};
}

std::size_t skipSpaces(std::string_view s, std::size_t at) {
  while (at < s.size() && s[at] == ' ')
    ++at;
  return at;
}

// A whole word in quotes is a text; anything else stays as written.
std::string value(std::string_view word) {
  // The first quote must close at the very end: "a" "b" starts and ends with quotes, but its first
  // text ends at 3 of 7, so it stays as written.
  if (word.size() >= 2 && word.front() == '"' && quotedEnd(word, 0) == word.size())
    return unquote(word);
  return std::string(word);
}

}  // namespace

std::span<const TraceKind> traceKinds() {
  return kKinds;
}

// The match is exact. The pointer leads into the static table, so nobody frees it; null means an
// unknown kind.
const TraceKind* findTraceKind(std::string_view name) {
  for (const auto& kind : kKinds) {
    if (kind.name == name) return &kind;
  }
  return nullptr;
}

std::vector<std::string> traceKindNames() {
  std::vector<std::string> names;
  for (const auto& kind : kKinds)
    names.emplace_back(kind.name);
  return names;
}

std::vector<std::pair<std::string, std::string>> traceFields(std::string_view kind,
                                                             std::string_view detail) {
  std::vector<std::pair<std::string, std::string>> fields;
  const TraceKind* known = findTraceKind(kind);
  if (!known) {
    if (!detail.empty()) fields.emplace_back("detail", std::string(detail));
    return fields;
  }
  // Handled before any splitting into words, because the value may hold spaces. It is passed on as
  // written, quotes included.
  if (known->fields.keyValue) {
    const auto equals = detail.find('=');
    // The first "=" splits, so A=b=c gives the key A and the value b=c. Without one, the npos
    // length takes the whole text as the key and no "value" is added.
    fields.emplace_back("key", std::string(detail.substr(0, equals)));
    if (equals != std::string_view::npos)
      fields.emplace_back("value", std::string(detail.substr(equals + 1)));
    return fields;
  }
  std::size_t at = skipSpaces(detail, 0);
  for (auto name : known->fields.words) {
    if (at >= detail.size()) break;
    Word w = nextWord(detail, at);
    // A word with "=" already belongs to the pairs, so it is left unread for the loop below.
    if (known->fields.pairs && w.text.find('=') != std::string::npos) break;
    // A text in quotes is the rest, when the kind has one: the words before it may be fewer.
    if (!known->fields.rest.empty() && !w.text.empty() && w.text.front() == '"') break;
    if (name != "->") fields.emplace_back(std::string(name), value(w.text));
    // Only the words taken move the offset; a break above leaves it at the start of the word that
    // the next step must read.
    at = skipSpaces(detail, w.end);
  }
  // After the code, -23 "ad not ready" leaves one quoted text, which is unquoted as a whole. A
  // rest of several words stays as written. Moving the offset to the end keeps the steps below
  // from giving the same text twice.
  if (!known->fields.rest.empty() && at < detail.size()) {
    fields.emplace_back(std::string(known->fields.rest), value(detail.substr(at)));
    at = detail.size();
  }
  while (known->fields.pairs && at < detail.size()) {
    Word w = nextWord(detail, at);
    const auto equals = w.text.find('=');
    // A word without "=" ends the pairs, and everything from it on is kept as "detail". The offset
    // stays short of the end here, which is why the check for "more" leaves out kinds with pairs.
    if (equals == std::string::npos) {
      fields.emplace_back("detail", std::string(detail.substr(at)));
      break;
    }
    fields.emplace_back(w.text.substr(0, equals),
                        value(std::string_view(w.text).substr(equals + 1)));
    at = skipSpaces(detail, w.end);
  }
  // Words beyond the named ones are kept rather than dropped: "seed 1 2" gives seed 1 and more 2.
  if (!known->fields.pairs && at < detail.size())
    fields.emplace_back("more", std::string(detail.substr(at)));
  return fields;
}

}  // namespace cli
