#include "settings.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <sstream>
#include <vector>

namespace config {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isLowerHex(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f');
}
bool isKeyChar(char c) {
  return isLetter(c) || isDigit(c) || c == '-' || c == '_';
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t from = 0;
  while (true) {
    const auto at = text.find(separator, from);
    parts.push_back(
        text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return parts;
    from = at + 1;
  }
}

// Dotted names of identifiers, as Android packages and Java classes are written.
bool isDottedName(std::string_view text, const std::function<bool(char)>& first,
                  const std::function<bool(char)>& rest) {
  const auto parts = split(text, '.');
  if (parts.size() < 2) return false;
  for (auto part : parts) {
    if (part.empty() || !first(part[0])) return false;
    if (!std::all_of(part.begin() + 1, part.end(), rest)) return false;
  }
  return true;
}

bool isHostName(std::string_view text) {
  const auto colon = text.find(':');
  if (colon != std::string_view::npos) {
    const auto port = text.substr(colon + 1);
    if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), isDigit) ||
        std::stoi(std::string(port)) > 65535) {
      return false;
    }
    text = text.substr(0, colon);
  }
  if (text.empty()) return false;
  for (auto label : split(text, '.')) {
    if (label.empty() || label.front() == '-' || label.back() == '-') return false;
    const auto ok = [](char c) { return isLetter(c) || isDigit(c) || c == '-'; };
    if (!std::all_of(label.begin(), label.end(), ok)) return false;
  }
  return true;
}

// The root page of a site over https: "https://HOST/" or "https://HOST".
bool isHttpsRootUrl(std::string_view text) {
  constexpr std::string_view scheme = "https://";
  if (text.substr(0, scheme.size()) != scheme) return false;
  auto host = text.substr(scheme.size());
  if (host.ends_with('/')) host.remove_suffix(1);
  return host.find('/') == std::string_view::npos && isHostName(host);
}

bool hasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < ' ' || c == 0x7f; });
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7f) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02x", static_cast<unsigned char>(c));
      out += buffer;
    } else {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
  }
  return out + "\"";
}

// Reads and checks one settings file, collecting every problem rather than stopping at the first.
class Reader {
 public:
  Reader(const toml::table& root, std::string_view fileName) : root_(root), file_(fileName) {}

  engine::Errors errors;

  void fail(std::string_view key, const std::string& what) {
    errors.push_back(file_ + ": " + std::string(key) + ": " + what);
  }

  // The text at "table.key", or nullopt (with an error) when it is missing or not a text.
  std::optional<std::string> text(std::string_view key) {
    seen_.insert(std::string(key));
    const auto node = root_.at_path(key);
    if (!node) {
      fail(key, "missing (a text is required)");
      return std::nullopt;
    }
    if (!node.is_string()) {
      fail(key, "must be a text");
      return std::nullopt;
    }
    return std::string(*node.value<std::string_view>());
  }

  // A list of exactly six texts at `key`.
  std::optional<std::array<std::string, 6>> sixTexts(std::string_view key) {
    seen_.insert(std::string(key));
    const auto node = root_.at_path(key);
    if (!node) {
      fail(key, "missing (a list of six texts is required)");
      return std::nullopt;
    }
    const toml::array* list = node.as_array();
    if (!list) {
      fail(key, "must be a list of six texts");
      return std::nullopt;
    }
    if (list->size() != 6) {
      fail(key, "must hold exactly 6 entries; it holds " + std::to_string(list->size()));
      return std::nullopt;
    }
    std::array<std::string, 6> out;
    bool ok = true;
    for (std::size_t i = 0; i < 6; ++i) {
      const auto value = (*list)[i].value<std::string_view>();
      if (!(*list)[i].is_string() || !value) {
        fail(key, "entry " + std::to_string(i) + " must be a text");
        ok = false;
        continue;
      }
      out[i] = std::string(*value);
    }
    return ok ? std::optional(out) : std::nullopt;
  }

  // Reports every table or key of the file that nothing reads: most likely a misspelling.
  void rejectUnknownKeys() {
    for (const auto& [tableKey, tableNode] : root_) {
      const std::string table(tableKey.str());
      const toml::table* inner = tableNode.as_table();
      if (!inner) {
        fail(table,
             "unknown key (settings live in the tables [game], [app], [push], [ads] "
             "and [services])");
        continue;
      }
      bool known = false;
      for (const auto& k : seen_)
        known = known || k.rfind(table + ".", 0) == 0;
      if (!known) {
        fail(table, "unknown table");
        continue;
      }
      for (const auto& [key, node] : *inner) {
        const std::string path = table + "." + std::string(key.str());
        if (!seen_.count(path)) fail(path, "unknown key");
      }
    }
  }

 private:
  const toml::table& root_;
  std::string file_;
  std::set<std::string> seen_;
};

void checkUnits(Reader& r, std::string_view key, const std::array<std::string, 6>& units) {
  for (std::size_t i = 0; i < units.size(); ++i) {
    const auto& u = units[i];
    if (u.size() != 16 || !std::all_of(u.begin(), u.end(), isLowerHex)) {
      r.fail(key, "entry " + std::to_string(i) + " is " + quoted(u) +
                      ", not 16 lowercase hexadecimal characters");
    }
  }
}

void checkDistinct(Reader& r, const std::array<std::string, 6>& inter,
                   const std::array<std::string, 6>& rewarded) {
  struct Entry {
    std::string_view key;
    std::size_t index;
    const std::string* value;
  };
  std::vector<Entry> all;
  for (std::size_t i = 0; i < 6; ++i)
    all.push_back({"ads.interstitial_units", i, &inter[i]});
  for (std::size_t i = 0; i < 6; ++i)
    all.push_back({"ads.rewarded_units", i, &rewarded[i]});
  for (std::size_t j = 0; j < all.size(); ++j) {
    for (std::size_t i = 0; i < j; ++i) {
      if (*all[i].value != *all[j].value) continue;
      r.fail(all[j].key, "entry " + std::to_string(all[j].index) + " " + quoted(*all[j].value) +
                             " repeats " + std::string(all[i].key) + " entry " +
                             std::to_string(all[i].index) +
                             " (all twelve ad units must be distinct)");
      break;
    }
  }
}

// Checks the SDK key's form; `where` names its source. The key itself is never quoted.
void checkSdkKey(engine::Errors& errors, const std::string& where, const std::string& key) {
  if (key.size() != 86) {
    errors.push_back(where + ": must be 86 characters (letters, digits, '-' and '_'); it has " +
                     std::to_string(key.size()));
    return;
  }
  const auto bad = std::find_if_not(key.begin(), key.end(), isKeyChar);
  if (bad != key.end()) {
    errors.push_back(where + ": character " + std::to_string(bad - key.begin()) +
                     " is not a letter, a digit, '-' or '_'");
  }
}

// The file as a TOML table, or where and why it is not TOML.
engine::Expected<toml::table, engine::Errors> parseToml(std::string_view text,
                                                        std::string_view fileName) {
  try {
    return toml::parse(text, fileName);
  } catch (const toml::parse_error& e) {
    std::ostringstream line;
    line << fileName << ":" << e.source().begin.line << ":" << e.source().begin.column
         << ": not valid TOML: " << e.description();
    return engine::Unexpected{engine::Errors{line.str()}};
  }
}

// [game]: the game's title and its place.
void readGame(Reader& r, AppSettings& s) {
  if (auto v = r.text("game.name")) {
    s.gameName = *v;
    const bool allowed = std::all_of(v->begin(), v->end(),
                                     [](char c) { return isLetter(c) || isDigit(c) || c == ' '; });
    if (v->find_first_not_of(' ') == std::string::npos || !allowed) {
      r.fail("game.name",
             "must be the game's title in words, spaces and digits; it is " + quoted(*v));
    }
  }
  if (auto v = r.text("game.place_id")) {
    s.placeId = *v;
    if (v->empty() || !std::all_of(v->begin(), v->end(), isDigit)) {
      r.fail("game.place_id", "must be a decimal digit string; it is " + quoted(*v));
    }
  }
}

// [app]: the Android package, the product's name and the plugin's Java class.
void readApp(Reader& r, AppSettings& s) {
  if (auto v = r.text("app.identifier")) {
    s.appIdentifier = *v;
    const auto first = [](char c) { return isLetter(c); };
    const auto rest = [](char c) { return isLetter(c) || isDigit(c) || c == '_'; };
    if (!isDottedName(*v, first, rest)) {
      r.fail("app.identifier",
             "must be an Android package name such as \"com.example.app\"; it is " + quoted(*v));
    }
  }
  if (auto v = r.text("app.product_name")) {
    s.productName = *v;
    if (v->empty() || hasControlCharacter(*v)) {
      r.fail("app.product_name", "must be a non-empty text without control characters");
    }
  }
  if (auto v = r.text("app.plugin_class")) {
    s.pluginClass = *v;
    const auto first = [](char c) { return isLetter(c) || c == '_' || c == '$'; };
    const auto rest = [](char c) { return isLetter(c) || isDigit(c) || c == '_' || c == '$'; };
    if (!isDottedName(*v, first, rest)) {
      r.fail("app.plugin_class",
             "must be a Java class name such as \"com.example.Plugin\"; it is " + quoted(*v));
    }
  }
}

// [push]: the app's identifier at the push SDK.
void readPush(Reader& r, AppSettings& s) {
  if (auto v = r.text("push.app_id")) {
    s.pushAppId = *v;
    if (hasControlCharacter(*v)) r.fail("push.app_id", "must not hold control characters");
  }
}

// [ads]: the SDK key (the override's in place of the file's) and the twelve ad units.
void readAds(Reader& r, AppSettings& s, std::string_view fileName,
             const std::optional<std::string>& sdkKeyOverride) {
  const auto fileKey = r.text("ads.sdk_key");
  if (sdkKeyOverride && !sdkKeyOverride->empty()) {
    s.adSdkKey = *sdkKeyOverride;
    checkSdkKey(r.errors, std::string(kSdkKeyVariable) + " (environment)", s.adSdkKey);
  } else if (fileKey) {
    s.adSdkKey = *fileKey;
    checkSdkKey(r.errors, std::string(fileName) + ": ads.sdk_key", s.adSdkKey);
  }
  const auto inter = r.sixTexts("ads.interstitial_units");
  const auto rewarded = r.sixTexts("ads.rewarded_units");
  if (inter) {
    s.interstitialUnits = *inter;
    checkUnits(r, "ads.interstitial_units", *inter);
  }
  if (rewarded) {
    s.rewardedUnits = *rewarded;
    checkUnits(r, "ads.rewarded_units", *rewarded);
  }
  if (inter && rewarded) checkDistinct(r, *inter, *rewarded);
}

// [services]: the time service's host and the connectivity probe's page.
void readServices(Reader& r, AppSettings& s) {
  if (auto v = r.text("services.time_host")) {
    s.timeServiceHost = *v;
    if (!isHostName(*v)) {
      r.fail("services.time_host",
             "must be a host name, optionally with \":port\", without scheme or path; it is " +
                 quoted(*v));
    }
  }
  if (auto v = r.text("services.probe_url")) {
    s.probeUrl = *v;
    if (!isHttpsRootUrl(*v)) {
      r.fail("services.probe_url",
             "must be the root page of a site over https, such as \"https://example.com/\"; "
             "it is " +
                 quoted(*v));
    }
  }
}

}  // namespace

engine::Expected<AppSettings, engine::Errors> readSettings(
    std::string_view text, std::string_view fileName,
    const std::optional<std::string>& sdkKeyOverride) {
  const toml::table root = TRY(parseToml(text, fileName));
  Reader r(root, fileName);
  AppSettings s;
  readGame(r, s);
  readApp(r, s);
  readPush(r, s);
  readAds(r, s, fileName, sdkKeyOverride);
  readServices(r, s);
  r.rejectUnknownKeys();
  if (!r.errors.empty()) return engine::Unexpected{std::move(r.errors)};
  return s;
}

namespace {

// A C++ string literal of `text`: printable ASCII as is, every other byte as a three-digit octal
// escape (which cannot run into the next character).
std::string literal(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < ' ' || c >= 0x7f || ch == '"' || ch == '\\' || ch == '?') {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\%03o", c);
      out += buffer;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string literalList(const std::array<std::string, 6>& values) {
  std::string out = "{{";
  for (std::size_t i = 0; i < values.size(); ++i) {
    out += (i ? ",\n    " : "\n    ") + literal(values[i]);
  }
  return out + "}}";
}

}  // namespace

std::string generateSource(const AppSettings& s) {
  std::string out;
  out += "// Generated at build time from the deployment's settings file. Do not edit.\n";
  out += "#include \"config/atad_gm.h\"\n\n";
  out += "namespace app {\n\n";
  const auto text = [&](const char* field, const std::string& value) {
    out += "constinit const std::string_view atad_gm::" + std::string(field) + " = " +
           literal(value) + ";\n";
  };
  const auto list = [&](const char* field, const std::array<std::string, 6>& values) {
    out += "constinit const std::array<std::string_view, 6> atad_gm::" + std::string(field) +
           " = " + literalList(values) + ";\n";
  };
  text("Rx_g_name", s.gameName);
  text("Rx_di", s.placeId);
  list("Lv_inter_ids", s.interstitialUnits);
  list("Lv_rwd_ids", s.rewardedUnits);
  text("OsigID", s.pushAppId);
  text("Ad_sdk_key", s.adSdkKey);
  text("Time_service_host", s.timeServiceHost);
  text("Probe_url", s.probeUrl);
  text("Plugin_class", s.pluginClass);
  text("App_identifier", s.appIdentifier);
  text("Product_name", s.productName);
  out += "\n}  // namespace app\n";
  return out;
}

}  // namespace config
