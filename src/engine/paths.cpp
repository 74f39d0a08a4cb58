/*
 * Works on the text alone: ".." stays in the result, and an empty name after "a" gives "a/".
 */
#include "engine/paths.h"

namespace engine {

std::string joinPath(std::string_view folder, std::string_view name) {
  if (!name.empty() && name.front() == '/') return std::string(name);
  if (folder.empty()) return std::string(name);
  std::string out(folder);
  if (out.back() != '/') out += '/';
  out += name;
  return out;
}

}  // namespace engine
