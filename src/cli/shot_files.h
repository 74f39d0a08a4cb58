#pragma once

#include <cctype>
#include <cstdio>
#include <string>

namespace cli {

// The file of the `number`-th screenshot of a run, named `name`: "003-scene-RobloxFinal.png",
// the name's characters that no file name should hold written as "_".
inline std::string shotFileName(int number, const std::string& name) {
  std::string safe;
  for (char c : name)
    safe += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "%03d-", number);
  return prefix + safe + ".png";
}

}  // namespace cli
