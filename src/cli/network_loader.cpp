// realNetwork of the binary: it loads the real network's module beside it.
#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>

#include "cli/commands.h"
#include "host/real_network_module.h"

namespace cli {

namespace {

using MakeRealHttp = decltype(&companion_make_real_http);

// The module in the folder of the running binary. It stays loaded until the process ends: its
// clients and their workers live as long as the devices that hold them.
engine::Expected<MakeRealHttp> loadNetworkModule() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    return engine::Unexpected{engine::Error{
        "cannot find the running binary to load the real network's module: " + ec.message()}};
  }
  const auto path = (self.parent_path() / COMPANION_NETWORK_MODULE).string();
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    return engine::Unexpected{
        engine::Error{std::string("cannot load the real network's module: ") + (why ? why : path)}};
  }
  const auto entry = reinterpret_cast<MakeRealHttp>(dlsym(library, "companion_make_real_http"));
  if (!entry) {
    return engine::Unexpected{
        engine::Error{"the real network's module " + path + " has no companion_make_real_http"}};
  }
  return entry;
}

}  // namespace

engine::Expected<host::RealHttpFactory> realNetwork(const NetworkChoice& choice) {
  const MakeRealHttp make = TRY(loadNetworkModule());
  return host::RealHttpFactory([make, overrides = choice.overrides](
                                   const host::CurlHttpOptions& options, host::Journal* journal) {
    std::string error;
    std::unique_ptr<host::PolledHttpClient> client(make(&options, journal, &error));
    if (!client) throw std::runtime_error("cannot start the real network's client: " + error);
    if (overrides.empty()) return client;
    return std::unique_ptr<host::PolledHttpClient>(
        std::make_unique<host::AddressOverrideHttpClient>(std::move(client), overrides));
  });
}

}  // namespace cli
