/*
 * Grades a log line by looking for fixed words in a lower-cased copy, even inside longer words.
 */
#include <algorithm>
#include <cctype>
#include <string>

#include "phone/system_log.h"

namespace phone {

namespace {

bool mentions(const std::string& lower, std::string_view word) {
  return lower.find(word) != std::string::npos;
}

}  // namespace

LogLevel levelOf(std::string_view line) {
  std::string lower(line);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Checked before "warning", so "Warning: load failed" is an Error.
  if (mentions(lower, "error") || mentions(lower, "failed") || mentions(lower, "exception")) {
    return LogLevel::Error;
  }
  if (mentions(lower, "warning")) return LogLevel::Warning;
  return LogLevel::Info;
}

}  // namespace phone
