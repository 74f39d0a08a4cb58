#include "host/real_network_module.h"

#include <exception>

extern "C" __attribute__((visibility("default"))) host::PolledHttpClient* companion_make_real_http(
    const host::CurlHttpOptions* options, host::Journal* journal, std::string* error) {
  // Nothing is thrown across the module's edge (a thread that cannot start, no memory): the
  // reason goes back to the caller instead.
  try {
    auto client = host::makeCurlHttpClient(*options, journal);
    if (!client) {
      *error = client.error().message;
      return nullptr;
    }
    return std::move(client).value().release();
  } catch (const std::exception& e) {
    *error = e.what();
    return nullptr;
  }
}
