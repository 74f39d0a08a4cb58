#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/expected.h"
#include "host/address_override_http.h"

namespace cli {

// How a run reaches the network, as its command line says.
struct NetworkOptions {
  // "simulated" (the default) or "real".
  std::string network = "simulated";
  // Where the time service's and the connectivity probe's requests go instead of the app's own
  // addresses (real network only); unset leaves them to the environment.
  std::optional<std::string> timeService;
  std::optional<std::string> probe;
  // The certificates the real network trusts instead of the system's (a file of PEM
  // certificates, e.g. a loopback server's own); real network only.
  std::optional<std::string> caFile;
};

struct NetworkChoice {
  bool real = false;
  // The app's compiled-in addresses that go elsewhere.
  std::vector<host::AddressOverride> overrides;
  // The certificates to trust instead of the system's; empty for the system's.
  std::string caFile;
};

// The network of a run from its options and the environment (COMPANION_TIME_SERVICE,
// COMPANION_PROBE; an option wins over its variable). The variables count on the real network
// only; an override or a CA file given as an option without it, another network than "simulated"
// or "real", an override that is not an http:// or https:// URL, or a CA file that cannot be read
// is a usage error, whose text is answered.
engine::Expected<NetworkChoice> chooseNetwork(const NetworkOptions& options);

}  // namespace cli
