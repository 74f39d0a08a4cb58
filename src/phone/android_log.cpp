// The debug log's route on a phone: Android's log library (logcat).
#include <android/log.h>

#include <string>

#include "phone/system_log.h"

namespace phone {

void writeSystemLog(std::string_view line) {
  const LogLevel level = levelOf(line);
  const int priority = level == LogLevel::Error     ? ANDROID_LOG_ERROR
                       : level == LogLevel::Warning ? ANDROID_LOG_WARN
                                                    : ANDROID_LOG_INFO;
  __android_log_write(priority, "companion", std::string(line).c_str());
}

}  // namespace phone
