#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/expected.h"

namespace engine {

// The deepest nesting of lists and objects a data file of the app may have. The app's scenes
// need about fifteen levels; the limit leaves room for far deeper ones and keeps every reader that
// walks a document recursively (the scene parser, the library's own printing) well within its
// stack.
inline constexpr std::size_t kJsonDepthLimit = 100;

// Parses a JSON data file. Every failure is an error that names `file`, and the line where the
// text shows it; nothing the JSON library throws leaves this function:
//   "<file>: malformed JSON: <the library's reason, with its line and column>"
//   "<file>: line <n>: malformed JSON: <the library's reason>" (a number too big for a double)
//   "<file>: line <n>: lists and objects nested deeper than <limit> levels"
Expected<nlohmann::json> parseJsonDocument(std::string_view text, const std::string& file);

// At most `limit` bytes of the value as JSON text, followed by "..." when it is longer. Only the
// part shown is printed, however large or deep the value is.
std::string jsonExcerpt(const nlohmann::json& value, std::size_t limit);

}  // namespace engine
