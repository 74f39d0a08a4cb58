/*
 * Turns the platform layer's enum values and Java bridge values into short texts for messages, and
 * takes bridge outcomes apart. The functions keep no state and work only on what they are given.
 */
#include "platform/ad_sdk.h"
#include "platform/http.h"
#include "platform/java_bridge.h"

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
  // Reached only by a value that is none of the enumerators; without a default case, a compiler
  // can warn when a new one is not handled above.
  return "unknown";
}

const char* adKindName(AdKind kind) {
  // Any kind other than Interstitial reads "rewarded", so a new kind needs a branch here.
  return kind == AdKind::Interstitial ? "interstitial" : "rewarded";
}

std::string javaCallText(const std::string& method, const JavaArgs& args) {
  const auto typeOf = [](const JavaValue& v) -> std::string {
    if (std::holds_alternative<std::string>(v)) return "String";
    if (std::holds_alternative<int>(v)) return "int";
    if (std::holds_alternative<bool>(v)) return "boolean";
    const auto* o = std::get_if<JavaObjectRef>(&v);
    // An empty value holds no JavaObjectRef and a Java null holds an empty one; both end as
    // "null".
    return o && *o ? (*o)->className() : "null";
  };
  std::string out = method + "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    out += typeOf(args[i]);
  }
  return out + ")";
}

// The view points into `message`, so it is valid only while this error lives unchanged.
// "java.lang.NoSuchMethodError: no method" gives "java.lang.NoSuchMethodError"; "no app process:
// ..." gives nothing, as "no app process" has spaces and no dot. Without a colon the whole message
// is tested.
std::string_view JavaError::exceptionClass() const {
  const std::string_view text(message);
  const std::string_view name = text.substr(0, text.find(':'));
  const bool isClassName = !name.empty() && name.find('.') != std::string_view::npos &&
                           name.find(' ') == std::string_view::npos;
  return isClassName ? name : std::string_view();
}

JavaObjectRef objectOf(const JavaResult& result) {
  if (!result) return nullptr;
  const auto* o = std::get_if<JavaObjectRef>(&result.value());
  return o ? *o : nullptr;
}

}  // namespace platform
