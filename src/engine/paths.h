#pragma once

#include <string>
#include <string_view>

namespace engine {

// Joins a folder and a name with one "/" between them, unless the folder is empty or already ends
// with "/"; a name that starts with "/" is absolute and is returned alone.
std::string joinPath(std::string_view folder, std::string_view name);

}  // namespace engine
