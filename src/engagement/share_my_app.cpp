#include "engagement/share_my_app.h"

#include <functional>

#include "engine/object.h"
#include "engine/runtime.h"
#include "platform/device.h"
#include "platform/java_bridge.h"

namespace engagement {

namespace {

constexpr const char* kIntentClass = "android.content.Intent";
constexpr const char* kChooserTitle = "Share your high score";
constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=";

}  // namespace

void ShareMyApp::describe(engine::TypeBuilder<ShareMyApp>& t) {
  t.op("ShareMe", &ShareMyApp::ShareMe);
}

std::string ShareMyApp::shareSubject(const std::string& productName) {
  return "I Like " + productName;
}

std::string ShareMyApp::shareBody(const std::string& productName, const std::string& identifier) {
  return "Get " + productName + "Now from the link below. \nCheers\n\n" + kStorePage + identifier;
}

void ShareMyApp::onApplicationFocus(bool focus) {
  hasFocus = focus;
}

void ShareMyApp::onDisable() {
  // Hiding the object ends the share routine, and with it the only step that clears the flag:
  // the button would stay dead until the scene is loaded again. A component that is merely
  // disabled keeps its routine, so its share is still tracked and the flag stays.
  if (!object().isVisible()) isSharing = false;
}

void ShareMyApp::ShareMe() {
  if (isSharing) return;
  startRoutine(ShareTextInAnroid());
}

engine::Routine ShareMyApp::ShareTextInAnroid() {
  auto& device = runtime().services().get<platform::Device>();
  const std::string subject = shareSubject(device.productName());
  const std::string body = shareBody(device.productName(), device.applicationIdentifier());
  isSharing = true;

  if (!runtime().isEditor()) {
    auto& bridge = runtime().services().get<platform::JavaBridge>();
    // A failed call ends this share; the button must keep working, so the flag is cleared.
    if (!sendShareIntent(bridge, subject, body)) {
      isSharing = false;
      co_return;
    }
  }

  // The chooser takes the focus away; the share has ended once the app has it back.
  std::function<bool()> focusBack = [this] { return hasFocus; };
  co_await engine::waitUntil(focusBack);
  isSharing = false;
}

bool ShareMyApp::sendShareIntent(platform::JavaBridge& bridge, const std::string& subject,
                                 const std::string& body) {
  auto failed = [this](const char* step, const platform::JavaResult& result) {
    reportError(std::string("share intent failed at ") + step + ": " +
                (result ? std::string("no object") : result.error().message));
    return false;
  };

  const platform::JavaResult intentResult = bridge.newObject(kIntentClass, {});
  const platform::JavaObjectRef intent = platform::objectOf(intentResult);
  if (!intent) return failed("new Intent", intentResult);

  const platform::JavaResult action = bridge.getStatic(kIntentClass, "ACTION_SEND");
  if (!action) return failed("ACTION_SEND", action);
  if (auto r = bridge.call(intent, "setAction", {action.value()}); !r) {
    return failed("setAction", r);
  }
  if (auto r = bridge.call(intent, "setType", {std::string("text/plain")}); !r) {
    return failed("setType", r);
  }

  const platform::JavaResult subjectKey = bridge.getStatic(kIntentClass, "EXTRA_SUBJECT");
  if (!subjectKey) return failed("EXTRA_SUBJECT", subjectKey);
  if (auto r = bridge.call(intent, "putExtra", {subjectKey.value(), subject}); !r) {
    return failed("putExtra(EXTRA_SUBJECT)", r);
  }
  const platform::JavaResult textKey = bridge.getStatic(kIntentClass, "EXTRA_TEXT");
  if (!textKey) return failed("EXTRA_TEXT", textKey);
  if (auto r = bridge.call(intent, "putExtra", {textKey.value(), body}); !r) {
    return failed("putExtra(EXTRA_TEXT)", r);
  }

  const platform::JavaResult activityResult = bridge.currentActivity();
  const platform::JavaObjectRef activity = platform::objectOf(activityResult);
  if (!activity) return failed("current activity", activityResult);

  const platform::JavaResult chooserResult =
      bridge.callStatic(kIntentClass, "createChooser", {intent, std::string(kChooserTitle)});
  const platform::JavaObjectRef chooser = platform::objectOf(chooserResult);
  if (!chooser) return failed("createChooser", chooserResult);

  if (auto r = bridge.call(activity, "startActivity", {chooser}); !r) {
    return failed("startActivity", r);
  }
  return true;
}

}  // namespace engagement
