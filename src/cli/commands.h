#pragma once

#include <memory>
#include <string>

#include "engine/expected.h"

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

// Whether `data` can be the device's data folder (absent, or a folder); says why not on stderr.
bool usableDataFolder(const std::string& data);
int runCommand(const RunOptions& options);

class Runner;

// The screenshots of a run, written in the background while it goes on.
class Shots {
 public:
  virtual ~Shots() = default;
  // Waits for the last file. Throws std::runtime_error when a file could not be written.
  virtual void finish() = 0;
};

// Makes the runner write a PNG into `folder` per `shot NAME` and per scene change. The reason
// when screenshots cannot be made (no renderer in this build, or a bad folder).
engine::Expected<std::unique_ptr<Shots>> installShots(Runner& runner, const std::string& folder);
int previewCommand(const PreviewOptions& options);

}  // namespace cli
