#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cli {

// Writes a session in the preview as a script that `companion run` replays to the same trace:
// the world's settings, the start, then each input (taps by the path of the control hit, back,
// focus) after a wait of the frames that passed before it. The session is followed from its
// start, so that a recording started later still replays from the same state; the recording
// marks where it began.
class SessionRecorder {
 public:
  // `settings`: the script lines that set up the world before the app started.
  explicit SessionRecorder(std::vector<std::string> settings);

  // One frame of the app, of `seconds`.
  void frame(double seconds);
  // An input, as a script line, in the current frame.
  void input(std::string line);

  // Starts a recording, or ends the one under way and answers its script.
  void begin();
  bool recording() const { return recording_; }
  std::string end();

  // Seconds as a `wait` writes them: enough digits that it runs exactly the frames it stands for.
  static std::string seconds(double value);

 private:
  void waitUntilNow();

  std::vector<std::string> lines_;
  std::size_t begunAt_ = 0;
  bool recording_ = false;
  // Seconds of the frames that passed since the last line.
  double pending_ = 0.0;
};

}  // namespace cli
