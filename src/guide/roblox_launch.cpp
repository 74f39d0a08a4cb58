#include "guide/roblox_launch.h"

#include "platform/java_bridge.h"

namespace guide {

namespace {

engine::Unexpected<engine::Error> stepFailed(const char* step, const std::string& why) {
  return engine::Unexpected{engine::Error{std::string(step) + ": " + why}};
}

// The object a step gives, or the reason there is none.
engine::Expected<platform::JavaObjectRef> needObject(const platform::JavaResult& result,
                                                     const char* step) {
  if (!result) return stepFailed(step, result.error().message);
  platform::JavaObjectRef object = platform::objectOf(result);
  if (!object) return stepFailed(step, "no object");
  return object;
}

engine::Expected<void> needOk(const platform::JavaResult& result, const char* step) {
  if (!result) return stepFailed(step, result.error().message);
  return {};
}

}  // namespace

engine::Expected<void> launchRobloxPlace(platform::JavaBridge& bridge, std::string_view placeId) {
  const std::string link = std::string(kPlaceLinkPrefix) + std::string(placeId);
  const std::string package(kRobloxPackage);

  const auto activity = TRY(needObject(bridge.currentActivity(), "currentActivity"));
  const auto packageManager =
      TRY(needObject(bridge.call(activity, "getPackageManager", {}), "getPackageManager"));
  const auto uri =
      TRY(needObject(bridge.callStatic("android.net.Uri", "parse", {link}), "Uri.parse"));
  const auto launchIntent = bridge.call(packageManager, "getLaunchIntentForPackage", {package});
  if (launchIntent && !platform::objectOf(launchIntent)) {
    return engine::Unexpected{engine::Error{package + " is not installed"}};
  }
  const auto intent = TRY(needObject(launchIntent, "getLaunchIntentForPackage"));

  TRY(needOk(bridge.call(intent, "setClassName", {package, std::string(kRobloxLaunchActivity)}),
             "setClassName"));
  TRY(needOk(bridge.call(intent, "setAction", {std::string("android.intent.action.VIEW")}),
             "setAction"));
  TRY(needOk(bridge.call(intent, "setData", {uri}), "setData"));
  return needOk(bridge.call(activity, "startActivity", {intent}), "startActivity");
}

}  // namespace guide
