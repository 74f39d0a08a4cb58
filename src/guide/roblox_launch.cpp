#include "guide/roblox_launch.h"

#include "platform/java_bridge.h"

namespace guide {

namespace {

// The object a step needs, or the reason there is none.
std::string needObject(const platform::JavaResult& result, const char* step,
                       platform::JavaObjectRef& out) {
  if (!result.ok()) return std::string(step) + ": " + result.error;
  out = result.object();
  if (!out) return std::string(step) + ": no object";
  return {};
}

std::string needOk(const platform::JavaResult& result, const char* step) {
  return result.ok() ? std::string() : std::string(step) + ": " + result.error;
}

}  // namespace

std::string launchRobloxPlace(platform::JavaBridge& bridge, std::string_view placeId) {
  const std::string link = std::string(kPlaceLinkPrefix) + std::string(placeId);
  const std::string package(kRobloxPackage);

  platform::JavaObjectRef activity, packageManager, uri, intent;
  if (auto e = needObject(bridge.currentActivity(), "currentActivity", activity); !e.empty())
    return e;
  if (auto e = needObject(bridge.call(activity, "getPackageManager", {}), "getPackageManager",
                          packageManager);
      !e.empty())
    return e;
  if (auto e = needObject(bridge.callStatic("android.net.Uri", "parse", {link}), "Uri.parse", uri);
      !e.empty())
    return e;
  const auto launchIntent = bridge.call(packageManager, "getLaunchIntentForPackage", {package});
  if (launchIntent.ok() && !launchIntent.object()) return package + " is not installed";
  if (auto e = needObject(launchIntent, "getLaunchIntentForPackage", intent); !e.empty()) return e;

  if (auto e =
          needOk(bridge.call(intent, "setClassName", {package, std::string(kRobloxLaunchActivity)}),
                 "setClassName");
      !e.empty())
    return e;
  if (auto e = needOk(bridge.call(intent, "setAction", {std::string("android.intent.action.VIEW")}),
                      "setAction");
      !e.empty())
    return e;
  if (auto e = needOk(bridge.call(intent, "setData", {uri}), "setData"); !e.empty()) return e;
  return needOk(bridge.call(activity, "startActivity", {intent}), "startActivity");
}

}  // namespace guide
