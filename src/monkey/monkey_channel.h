#pragma once

#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

namespace cli::monkey_channel {

// The child tells the parent what it does in lines "\x1e" TAG TEXT "\n", each written at once, on
// the pipe that also carries its stdout and stderr: a line without the mark is the child's own
// output (a sanitizer's report, a failed check), in its place among the events.
constexpr char kMark = '\x1e';
enum Tag : char {
  Event = 'E',   // an event about to be played: its script line
  Trace = 'T',   // a trace line, when the parent asked for them
  Sample = 'S',  // "EVENTS APP_SECONDS RESIDENT KEPT": progress and memory
  Broken = 'B',  // what broke
  Done = 'D',    // "EVENTS APP_SECONDS FIRST LAST PEAK KEPT": every event was played
};

inline std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

inline std::string unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      out += text[++i] == 'n' ? '\n' : text[i];
    } else {
      out += text[i];
    }
  }
  return out;
}

inline void send(int fd, Tag tag, std::string_view text) {
  std::string line;
  line.reserve(text.size() + 3);
  line += kMark;
  line += static_cast<char>(tag);
  line += escaped(text);
  line += '\n';
  std::size_t sent = 0;
  while (sent < line.size()) {
    const ssize_t n = ::write(fd, line.data() + sent, line.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the parent is gone
    sent += static_cast<std::size_t>(n);
  }
}

}  // namespace cli::monkey_channel
