// realNetwork of the binary: it loads the real network's module beside it.
#include <iostream>

#include "cli/commands.h"
#include "cli/module_beside_binary.h"
#include "host/real_network_module.h"
#include "world/printable.h"
#include "world/world.h"

namespace cli {

namespace {

using MakeRealHttp = decltype(&companion_make_real_http);

// The real network's module, beside the binary. Its clients and their workers live as long as
// the devices that hold them.
engine::Expected<MakeRealHttp> loadNetworkModule() {
  void* entry = TRY(moduleEntry(COMPANION_NETWORK_MODULE, "companion_make_real_http",
                                "the real network's module"));
  return reinterpret_cast<MakeRealHttp>(entry);
}

}  // namespace

engine::Expected<host::RealHttpFactory> realNetwork(const NetworkChoice& choice) {
  const MakeRealHttp make = TRY(loadNetworkModule());
  return host::RealHttpFactory([make, overrides = choice.overrides, caFile = choice.caFile](
                                   const host::CurlHttpOptions& given, host::Journal* journal)
                                   -> engine::Expected<std::unique_ptr<host::PolledHttpClient>> {
    host::CurlHttpOptions options = given;
    if (!caFile.empty()) options.caFile = caFile;
    std::string error;
    std::unique_ptr<host::PolledHttpClient> client(make(&options, journal, &error));
    if (!client) {
      return engine::Unexpected{engine::Error{"cannot start the real network's client: " + error}};
    }
    if (overrides.empty()) return client;
    return std::unique_ptr<host::PolledHttpClient>(
        std::make_unique<host::AddressOverrideHttpClient>(std::move(client), overrides));
  });
}

bool putOnRealNetwork(const NetworkChoice& choice, WorldOptions& world) {
  auto http = realNetwork(choice);
  if (!http) {
    std::cerr << "companion: " << printable(http.error().message) << "\n";
    return false;
  }
  world.realHttp = std::move(http).value();
  return true;
}

}  // namespace cli
