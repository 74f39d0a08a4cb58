/*
 * Runs one network probe as a routine begun in start(), and changes scene only when it fails.
 */
#include "app/check_connection.h"

#include <memory>

#include "app/names.h"
#include "config/atad_gm.h"
#include "engine/runtime.h"
#include "platform/http.h"

namespace app {

void CheckConnection::describe(engine::TypeBuilder<CheckConnection>&) {}

void CheckConnection::start() {
  startRoutine(ProbeConnection(std::string(atad_gm::Probe_url)));
}

engine::Routine CheckConnection::ProbeConnection(std::string address) {
  std::unique_ptr<platform::HttpRequest> request =
      runtime().services().get<platform::HttpClient>().get(address);
  // A null request skips the wait and counts as a failure below, so result() is not called through
  // null.
  if (request) co_await engine::waitFor(*request);
  if (!request || request->result() != platform::HttpResult::Success) {
    runtime().loadScene(kNoInternetScene);
  }
}

}  // namespace app
