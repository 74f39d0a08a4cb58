#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The name among `names` closest to a misspelt `wrong`, when one is close enough to be what was
// meant (a few letters off, or differing only in case); empty otherwise.
std::string closestName(std::string_view wrong, const std::vector<std::string>& names);

// "; did you mean \"NAME\"?" for the closest name, or an empty text when none is close.
std::string didYouMean(std::string_view wrong, const std::vector<std::string>& names);

}  // namespace engine
