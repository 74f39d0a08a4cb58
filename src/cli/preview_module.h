#pragma once

#include <memory>
#include <string>

#include "cli/commands.h"
#include "engine/expected.h"

// The renderer's side of the command line (the preview window and the screenshots of
// `run --shots`), built as a module of its own and loaded only by the commands that draw: SDL,
// its fonts and images, and the display and sound libraries they bring are not loaded by a plain
// run. The module resolves the rest of the command line against the binary that loads it.
namespace cli {

struct PreviewModule {
  engine::Expected<std::unique_ptr<Shots>> (*installShots)(Runner& runner,
                                                           const std::string& folder);
  int (*previewCommand)(const PreviewOptions& options);
  int (*storeShots)(const StoreShotsOptions& options);
};

// The module's `store-shots` (store_shots_command.cpp).
int storeShotsHere(const StoreShotsOptions& options);

}  // namespace cli

// The module's one entry point, looked up by this name.
extern "C" const cli::PreviewModule* companion_preview_module();
