// installShots and previewCommand of the binary: they load the renderer's module beside it.
#include <dlfcn.h>

#include <filesystem>
#include <iostream>

#include "cli/commands.h"
#include "cli/preview_module.h"

namespace cli {

namespace {

#if COMPANION_HAS_PREVIEW

// The module in the folder of the running binary. It stays loaded until the process ends: the
// shots it writes may still be finishing as the run returns.
engine::Expected<const PreviewModule*> loadPreviewModule() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    return engine::Unexpected{
        engine::Error{"cannot find the running binary to load the renderer: " + ec.message()}};
  }
  const auto path = (self.parent_path() / COMPANION_PREVIEW_MODULE).string();
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    return engine::Unexpected{
        engine::Error{std::string("cannot load the renderer's module: ") + (why ? why : path)}};
  }
  using Entry = const PreviewModule* (*)();
  const auto entry = reinterpret_cast<Entry>(dlsym(library, "companion_preview_module"));
  const PreviewModule* module = entry ? entry() : nullptr;
  if (!module) {
    return engine::Unexpected{
        engine::Error{"the renderer's module " + path + " has no companion_preview_module"}};
  }
  return module;
}

#else

engine::Expected<const PreviewModule*> loadPreviewModule() {
  return engine::Unexpected{
      engine::Error{"this build has no renderer (COMPANION_BUILD_PREVIEW is OFF)"}};
}

#endif

}  // namespace

engine::Expected<std::unique_ptr<Shots>> installShots(Runner& runner, const std::string& folder) {
  const PreviewModule* module = TRY(loadPreviewModule());
  return module->installShots(runner, folder);
}

int previewCommand(const PreviewOptions& options) {
  // A bad command line is told before the renderer loads.
  if (auto network = chooseNetwork(options.network); !network) {
    std::cerr << "companion: " << network.error().message << "\n";
    return 2;
  }
  auto module = loadPreviewModule();
  if (!module) {
    std::cerr << "companion: " << module.error().message << "\n";
    return 1;
  }
  return (*module)->previewCommand(options);
}

}  // namespace cli
