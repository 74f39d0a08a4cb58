#pragma once

#include <string>

namespace cli {

struct RunOptions {
  std::string script;
  std::string data;
  std::string content;
  std::string shots;
  bool editor = false;
};

struct PreviewOptions {
  std::string script;
  std::string data;
  std::string content;
  double seconds = 0;  // 0: until the window is closed
};

// The default content folder: the one installed beside the source tree.
std::string defaultContentFolder();

int runCommand(const RunOptions& options);

class Runner;
// Makes the runner write a PNG into `folder` per `shot NAME` and per scene change. False, with the
// reason, when screenshots cannot be made (no renderer in this build, or a bad folder).
bool installShots(Runner& runner, const std::string& folder, std::string& error);
int previewCommand(const PreviewOptions& options);

}  // namespace cli
