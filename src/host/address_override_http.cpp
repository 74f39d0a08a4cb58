#include "host/address_override_http.h"

#include <utility>

namespace host {

AddressOverrideHttpClient::AddressOverrideHttpClient(std::unique_ptr<PolledHttpClient> client,
                                                     std::vector<AddressOverride> overrides)
    : client_(std::move(client)), overrides_(std::move(overrides)) {}

std::unique_ptr<platform::HttpRequest> AddressOverrideHttpClient::get(const std::string& url) {
  for (const auto& o : overrides_) {
    if (o.address == url) return client_->get(o.replacement);
  }
  return client_->get(url);
}

}  // namespace host
