#include "engine/closest_name.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

char lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Edits (insertions, deletions, substitutions, swaps of two neighbours) from a to b; a change of
// case costs nothing.
std::size_t distance(std::string_view a, std::string_view b) {
  const std::size_t width = b.size() + 1;
  std::vector<std::size_t> d((a.size() + 1) * width);
  auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return d[i * width + j]; };
  for (std::size_t i = 0; i <= a.size(); ++i)
    at(i, 0) = i;
  for (std::size_t j = 0; j <= b.size(); ++j)
    at(0, j) = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const bool same = lower(a[i - 1]) == lower(b[j - 1]);
      at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + (same ? 0 : 1)});
      if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) &&
          lower(a[i - 2]) == lower(b[j - 1])) {
        at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
      }
    }
  }
  return at(a.size(), b.size());
}

}  // namespace

std::string closestName(std::string_view wrong, const std::vector<std::string>& names) {
  // A third of the name's letters may be wrong, at least one and at most four.
  const std::size_t allowed = std::clamp<std::size_t>(wrong.size() / 3, 1, 4);
  std::string best;
  std::size_t bestDistance = allowed + 1;
  for (const auto& name : names) {
    if (name == wrong) continue;
    const std::size_t d = distance(wrong, name);
    // A short name a letter or two away is anyone's guess, not a misspelling.
    if (2 * d >= std::max(wrong.size(), name.size())) continue;
    if (d < bestDistance) {
      best = name;
      bestDistance = d;
    }
  }
  return best;
}

std::string didYouMean(std::string_view wrong, const std::vector<std::string>& names) {
  const std::string best = closestName(wrong, names);
  return best.empty() ? std::string() : "; did you mean \"" + best + "\"?";
}

}  // namespace engine
