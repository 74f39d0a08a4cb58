#include <iostream>

#include "cli/commands.h"
#include "cli/runner.h"

namespace cli {

bool installShots(Runner&, const std::string&, std::string& error) {
  error = "screenshots are not available yet";
  return false;
}

int previewCommand(const PreviewOptions&) {
  std::cerr << "companion: the preview is not available yet\n";
  return 1;
}

}  // namespace cli
