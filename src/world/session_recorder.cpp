#include "world/session_recorder.h"

#include <cstdio>

namespace cli {

SessionRecorder::SessionRecorder(std::vector<std::string> settings) : lines_(std::move(settings)) {
  lines_.push_back("start");
}

void SessionRecorder::frame(double seconds) {
  pending_ += seconds;
}

void SessionRecorder::waitUntilNow() {
  if (pending_ <= 0.0) return;
  lines_.push_back("wait " + seconds(pending_));
  pending_ = 0.0;
}

void SessionRecorder::input(std::string line) {
  waitUntilNow();
  lines_.push_back(std::move(line));
}

void SessionRecorder::begin() {
  recording_ = true;
  waitUntilNow();
  begunAt_ = lines_.size();
}

std::string SessionRecorder::end() {
  recording_ = false;
  waitUntilNow();
  std::string text =
      "# Recorded in the preview. The session from its start, so that it replays\n"
      "# from the same state; the recording began at the line so marked.\n";
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i == begunAt_) text += "# the recording begins here\n";
    text += lines_[i] + "\n";
  }
  if (begunAt_ == lines_.size()) text += "# the recording begins and ends here\n";
  return text;
}

std::string SessionRecorder::seconds(double value) {
  // A wait runs the frames whose steps sum to its seconds, within a millionth of a frame; nine
  // decimals keep the sum of a long session's steps well inside that.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.9f", value);
  std::string s = buffer;
  while (s.size() > 1 && s.back() == '0')
    s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

}  // namespace cli
