#include "engine/json_document.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <type_traits>

namespace engine {

namespace {

using nlohmann::json;

// Builds the document as json::parse does, but stops at the first list or object nested deeper
// than the limit, and keeps the library's failures (with where they happened) instead of
// throwing them. The parser itself keeps no stack of its own, so the limit is the only bound.
class BoundedDocument : public nlohmann::detail::json_sax_dom_parser<json> {
 public:
  using Base = nlohmann::detail::json_sax_dom_parser<json>;
  struct Failure {
    std::size_t offset = 0;
    std::string what;
    bool namesLine = false;  // the library's syntax errors give the line and column themselves
  };

  explicit BoundedDocument(json& root) : Base(root, /*allow_exceptions=*/false) {}

  bool start_object(std::size_t size) { return deeper() && Base::start_object(size); }
  bool start_array(std::size_t size) { return deeper() && Base::start_array(size); }
  bool end_object() {
    --depth_;
    return Base::end_object();
  }
  bool end_array() {
    --depth_;
    return Base::end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t offset, const std::string& /*token*/, const Exception& e) {
    failure_ = Failure{offset, e.what(), std::is_same_v<Exception, nlohmann::detail::parse_error>};
    return false;
  }

  bool tooDeep() const { return tooDeep_; }
  const std::optional<Failure>& failure() const { return failure_; }

 private:
  bool deeper() {
    if (++depth_ <= kJsonDepthLimit) return true;
    tooDeep_ = true;
    return false;
  }

  std::size_t depth_ = 0;
  bool tooDeep_ = false;
  std::optional<Failure> failure_;
};

std::size_t lineAt(std::string_view text, std::size_t offset) {
  const std::string_view before = text.substr(0, std::min(offset, text.size()));
  return 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
}

// The line where the nesting first goes past the limit. The text up to there is valid JSON, as
// the parser has read it, so only strings need telling apart from structure.
std::size_t lineOfTooDeep(std::string_view text) {
  std::size_t line = 1;
  std::size_t depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (c == '\n') ++line;  // JSON strings hold no raw line breaks
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kJsonDepthLimit) return line;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return line;
}

std::string lineOf(std::size_t line) {
  return "line " + std::to_string(line) + ": ";
}

void appendExcerpt(const json& value, std::string& out, std::size_t limit);

// A text as JSON, printed from no more of it than can still show.
void appendText(const std::string& text, std::string& out, std::size_t limit) {
  // A few bytes more than the room left, so that a character cut short prints past the limit.
  const std::size_t room = limit - std::min(out.size(), limit) + 4;
  out += json(text.substr(0, room)).dump(-1, ' ', false, json::error_handler_t::replace);
}

void appendExcerpt(const json& value, std::string& out, std::size_t limit) {
  switch (value.type()) {
    case json::value_t::object: {
      out += '{';
      for (auto it = value.begin(); it != value.end() && out.size() <= limit; ++it) {
        if (it != value.begin()) out += ',';
        appendText(it.key(), out, limit);
        out += ':';
        appendExcerpt(it.value(), out, limit);
      }
      out += '}';
      return;
    }
    case json::value_t::array: {
      out += '[';
      for (auto it = value.begin(); it != value.end() && out.size() <= limit; ++it) {
        if (it != value.begin()) out += ',';
        appendExcerpt(*it, out, limit);
      }
      out += ']';
      return;
    }
    case json::value_t::string:
      appendText(value.get_ref<const std::string&>(), out, limit);
      return;
    default:
      out += value.dump();
      return;
  }
}

}  // namespace

Expected<json> parseJsonDocument(std::string_view text, const std::string& file) {
  json root;
  BoundedDocument document(root);
  try {
    if (json::sax_parse(text, &document)) return root;
  } catch (const json::exception& e) {
    return Unexpected{Error{file + ": malformed JSON: " + e.what()}};
  }
  if (document.tooDeep()) {
    return Unexpected{Error{file + ": " + lineOf(lineOfTooDeep(text)) +
                            "lists and objects nested deeper than " +
                            std::to_string(kJsonDepthLimit) + " levels"}};
  }
  const auto& failure = document.failure();
  if (!failure) return Unexpected{Error{file + ": malformed JSON"}};
  return Unexpected{Error{
      file + ": " + (failure->namesLine ? std::string() : lineOf(lineAt(text, failure->offset))) +
      "malformed JSON: " + failure->what}};
}

std::string jsonExcerpt(const json& value, std::size_t limit) {
  std::string out;
  // Past the limit, each level adds only its closing bracket.
  appendExcerpt(value, out, limit);
  if (out.size() <= limit) return out;
  std::size_t cut = limit;
  // Never in the middle of a character.
  while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
    --cut;
  out.resize(cut);
  return out + "...";
}

}  // namespace engine
