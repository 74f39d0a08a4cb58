// installShots and previewCommand of the binary: they load the renderer's module beside it.
#include <iostream>

#include "cli/commands.h"
#include "cli/module_beside_binary.h"
#include "cli/preview_module.h"
#include "world/printable.h"

namespace cli {

namespace {

#if COMPANION_HAS_PREVIEW

// The renderer's module, beside the binary.
engine::Expected<const PreviewModule*> loadPreviewModule() {
  using Entry = const PreviewModule* (*)();
  void* entry = TRY(
      moduleEntry(COMPANION_PREVIEW_MODULE, "companion_preview_module", "the renderer's module"));
  // The entry point is a function that returns the table, so the address is cast and called at
  // once.
  const PreviewModule* module = reinterpret_cast<Entry>(entry)();
  if (!module) {
    return engine::Unexpected{engine::Error{"the renderer's module has no renderer to give"}};
  }
  return module;
}

#else

// The same signature as the loading variant, so the commands below compile unchanged and report
// this error as they would a failed load.
engine::Expected<const PreviewModule*> loadPreviewModule() {
  return engine::Unexpected{
      engine::Error{"this build has no renderer (COMPANION_BUILD_PREVIEW is OFF)"}};
}

#endif

}  // namespace

engine::Expected<std::unique_ptr<Shots>> installShots(Runner& runner, const std::string& folder) {
  // TRY hands a failed load to the caller as an error; the two commands below print it and return
  // 1 instead.
  const PreviewModule* module = TRY(loadPreviewModule());
  return module->installShots(runner, folder);
}

// Returns 2 for a network choice that cannot be used, 1 when the module does not load, and
// otherwise the module's own exit code.
int previewCommand(const PreviewOptions& options) {
  // A bad command line is told before the renderer loads.
  if (auto network = chooseNetwork(options.network); !network) {
    std::cerr << "companion: " << printable(network.error().message) << "\n";
    return 2;
  }
  auto module = loadPreviewModule();
  if (!module) {
    std::cerr << "companion: " << printable(module.error().message) << "\n";
    return 1;
  }
  return (*module)->previewCommand(options);
}

// Nothing is checked here before the load: the options go to the module as they are.
int storeShotsCommand(const StoreShotsOptions& options) {
  auto module = loadPreviewModule();
  if (!module) {
    std::cerr << "companion: " << printable(module.error().message) << "\n";
    return 1;
  }
  return (*module)->storeShots(options);
}

}  // namespace cli
