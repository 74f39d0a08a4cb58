#include "platform/ad_sdk.h"
#include "platform/http.h"

namespace platform {

const char* httpResultName(HttpResult result) {
  switch (result) {
    case HttpResult::InProgress:
      return "in-progress";
    case HttpResult::Success:
      return "success";
    case HttpResult::ConnectionError:
      return "connection-error";
    case HttpResult::ProtocolError:
      return "protocol-error";
    case HttpResult::DataProcessingError:
      return "data-processing-error";
  }
  return "unknown";
}

const char* adKindName(AdKind kind) {
  return kind == AdKind::Interstitial ? "interstitial" : "rewarded";
}

}  // namespace platform
