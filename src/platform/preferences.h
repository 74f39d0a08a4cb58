#pragma once

#include <string>

namespace platform {

// Stored preferences: integers and texts by key, surviving the process.
class Preferences {
 public:
  virtual ~Preferences() = default;
  virtual int getInt(const std::string& key, int defaultValue) const = 0;
  virtual void setInt(const std::string& key, int value) = 0;
  virtual std::string getString(const std::string& key, const std::string& defaultValue) const = 0;
  virtual void setString(const std::string& key, const std::string& value) = 0;
};

}  // namespace platform
