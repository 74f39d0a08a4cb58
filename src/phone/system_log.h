#pragma once

#include <string_view>

namespace phone {

enum class LogLevel { Info, Warning, Error };

// The level of a debug-log line, from its words: an error or a failure ("error", "failed",
// "exception", in any case) is an error, a "warning" a warning, anything else information.
LogLevel levelOf(std::string_view line);

// Writes a debug-log line to the device's system log: on a phone (and in the Java player, which
// runs the phone's route on the desktop) Android's log library, tag "companion", at the line's
// level; in the desktop's own device library nowhere, its hosts reading the runtime's log.
void writeSystemLog(std::string_view line);

}  // namespace phone
