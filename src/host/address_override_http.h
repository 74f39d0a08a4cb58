#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "host/curl_http_client.h"

namespace host {

// An address the app asks for, and the one its requests go to instead.
struct AddressOverride {
  std::string address;
  std::string replacement;
};

// Sends the requests for some addresses to others, and every other request as it is: the app
// keeps asking for its compiled-in services while the host points them at a server of its
// choice (a test's, a staging one). Only a request whose address equals an overridden one
// exactly is changed; the journal names the address the request went to.
class AddressOverrideHttpClient final : public PolledHttpClient {
 public:
  AddressOverrideHttpClient(std::unique_ptr<PolledHttpClient> client,
                            std::vector<AddressOverride> overrides);

  std::unique_ptr<platform::HttpRequest> get(const std::string& url) override;
  void poll() override { client_->poll(); }
  std::size_t pendingCount() const override { return client_->pendingCount(); }

 private:
  std::unique_ptr<PolledHttpClient> client_;
  std::vector<AddressOverride> overrides_;
};

}  // namespace host
