/*
 * Drives the simulated Android through the bridge that the app's logic calls, and checks what
 * comes back and what lands in the journal. Java calls go in by class and method name and answer a
 * value or an error; an intent, toast, plugin call or opened URI that takes effect leaves a
 * journal entry with a printed detail and a typed form. The fixture builds one Android per test
 * from its settings, so a test that changes the settings calls start() again before using the
 * bridge. The last test checks separately how an error message yields the Java exception's class.
 */
#include "host/simulated_android.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "guide/roblox_launch.h"
#include "host/journal.h"
#include "support/clocks.h"

namespace {

using platform::JavaArgs;
using platform::JavaObjectRef;
using platform::JavaResult;

// The journal reads the clock and the Android is given the journal's address, so this member order
// matters: members are destroyed in reverse, and the Android goes before the journal it points to.
struct AndroidFixture : ::testing::Test {
  testsupport::ManualClock clock;
  host::Journal journal{clock};
  host::AndroidSettings settings;
  std::unique_ptr<host::SimulatedAndroid> android;
  platform::JavaBridge* bridge = nullptr;

  void SetUp() override { start(); }
  // SetUp runs this with the default settings, and a test may run it again after changing them.
  // The second run destroys the earlier Android, so bridge must be pointed at the new one each
  // time or it would dangle.
  void start() {
    android = std::make_unique<host::SimulatedAndroid>(settings, &journal);
    bridge = android.get();
  }
  // A failed call's error; empty when the call succeeded.
  static std::string errorOf(const JavaResult& r) { return r ? std::string() : r.error().message; }
  // The check is not fatal: after a failed call the test goes on with a null reference, since
  // objectOf answers null for an error.
  JavaObjectRef object(const JavaResult& r) {
    EXPECT_TRUE(r) << errorOf(r);
    return platform::objectOf(r);
  }
  // A failed call fails the check and gives "". A call that succeeds with something other than a
  // text also gives "", but without a failure here, so callers compare the text or use it where ""
  // would not work.
  std::string text(const JavaResult& r) {
    EXPECT_TRUE(r) << errorOf(r);
    const auto* s = r ? std::get_if<std::string>(&r.value()) : nullptr;
    return s ? *s : "";
  }

  // The game launch the final screen makes; the first failing step's error, or "".
  std::string launch(const std::string& place) {
    const auto launched = guide::launchRobloxPlace(*bridge, place);
    return launched ? std::string() : launched.error().message;
  }
};

TEST_F(AndroidFixture, GameLaunchStartsTheClientOnThePlace) {
  EXPECT_EQ(launch("606849621"), "");
  const auto intents = journal.ofKind("intent");
  ASSERT_EQ(intents.size(), 1u);
  EXPECT_EQ(intents[0].detail,
            "action=\"android.intent.action.VIEW\" data=\"robloxmobile://placeID=606849621\" "
            "component=\"com.roblox.client/com.roblox.client.ActivityProtocolLaunch\"");
}

TEST_F(AndroidFixture, GameLaunchWithoutTheClientStopsAtTheMissingIntent) {
  // The packages are emptied before start(), so the new Android begins without the client.
  settings.installedPackages.clear();
  start();
  auto pm = bridge->call(object(bridge->currentActivity()), "getPackageManager", {});
  auto intent = bridge->call(object(pm), "getLaunchIntentForPackage", {"com.roblox.client"});
  // A package that is not installed is no error on this call: it succeeds with a null object. The
  // launch therefore has to test the object as well as the result, and it answers with its own
  // message instead of a Java exception.
  EXPECT_TRUE(intent);
  EXPECT_EQ(platform::objectOf(intent), nullptr);
  EXPECT_EQ(launch("1"), "com.roblox.client is not installed");
  EXPECT_TRUE(journal.ofKind("intent").empty());
}

TEST_F(AndroidFixture, ShareSendsAPlainTextIntentThroughAChooser) {
  const std::string intentClass = "android.content.Intent";
  auto intent = object(bridge->newObject(intentClass, {}));
  // The action is read from the class's static field, as Java code would do it, and the value then
  // goes back in as an ordinary text argument.
  const std::string send = text(bridge->getStatic(intentClass, "ACTION_SEND"));
  EXPECT_EQ(send, "android.intent.action.SEND");
  EXPECT_TRUE(bridge->call(intent, "setAction", {send}));
  EXPECT_TRUE(bridge->call(intent, "setType", {"text/plain"}));
  EXPECT_TRUE(bridge->call(
      intent, "putExtra", {text(bridge->getStatic(intentClass, "EXTRA_SUBJECT")), "I Like Guide"}));
  // The text holds quotes and a line break on purpose: the journal's printed detail must escape
  // them, while the typed entry must keep them raw.
  EXPECT_TRUE(bridge->call(
      intent, "putExtra", {text(bridge->getStatic(intentClass, "EXTRA_TEXT")), "Get \"it\"\nnow"}));
  auto chooser =
      object(bridge->callStatic(intentClass, "createChooser", {intent, "Share your high score"}));
  // The chooser is started, not the intent inside it. One entry results, with the inner intent's
  // fields first and the chooser's title last.
  EXPECT_TRUE(bridge->call(object(bridge->currentActivity()), "startActivity", {chooser}));

  const auto intents = journal.ofKind("intent");
  ASSERT_EQ(intents.size(), 1u);
  EXPECT_EQ(intents[0].detail,
            "action=\"android.intent.action.SEND\" type=\"text/plain\" subject=\"I Like Guide\" "
            "text=\"Get \\\"it\\\"\\nnow\" chooser=\"Share your high score\"");
  // The typed form keeps the values as the app gave them.
  const auto* typed = std::get_if<host::IntentStarted>(&intents[0].typed);
  // get_if answers null when the entry holds another type, so this must stop the test before the
  // pointer is used.
  ASSERT_NE(typed, nullptr);
  using Field = std::pair<std::string, std::string>;
  // Comparing whole vectors checks the order of the fields too, not just their values.
  EXPECT_EQ(typed->fields, (std::vector<Field>{{"action", "android.intent.action.SEND"},
                                               {"type", "text/plain"},
                                               {"subject", "I Like Guide"},
                                               {"text", "Get \"it\"\nnow"},
                                               {"chooser", "Share your high score"}}));
}

TEST_F(AndroidFixture, SetTypeAndSetDataDropEachOtherAsOnAndroid) {
  auto activity = object(bridge->currentActivity());
  auto uri = object(bridge->callStatic("android.net.Uri", "parse", {"robloxmobile://x"}));
  // The first pass sets the type and then the data, so only the data is left; the second does the
  // reverse and only the type is left. The two journal entries below follow that order.
  for (const bool typeFirst : {true, false}) {
    auto intent = object(bridge->newObject("android.content.Intent", {}));
    const JavaArgs type = {"text/plain"}, data = {uri};
    // The setters answer the intent they were called on, which is what lets Java code chain them,
    // so the reference that comes back must equal the one passed in.
    EXPECT_EQ(
        object(bridge->call(intent, typeFirst ? "setType" : "setData", typeFirst ? type : data)),
        intent);
    EXPECT_EQ(
        object(bridge->call(intent, typeFirst ? "setData" : "setType", typeFirst ? data : type)),
        intent);
    EXPECT_TRUE(bridge->call(activity, "startActivity", {intent}));
  }
  const auto intents = journal.ofKind("intent");
  ASSERT_EQ(intents.size(), 2u);
  EXPECT_EQ(intents[0].detail, "data=\"robloxmobile://x\"");
  EXPECT_EQ(intents[1].detail, "type=\"text/plain\"");
}

TEST_F(AndroidFixture, PluginReceivesTheActivityInstallsModsAndShowsToasts) {
  settings.pluginClassName = "com.makers.Bridge";
  settings.pluginActivityMethod = "receiveActivity";
  start();
  auto hostClass = bridge->findClass(bridge->hostPlayerClass());
  ASSERT_TRUE(hostClass);
  // Looking up a class answers its name as a text, and that name is then used to read the static
  // field holding the activity.
  auto activity = object(bridge->getStatic(text(hostClass), "currentActivity"));
  auto plugin = object(bridge->newObject("com.makers.Bridge", {}));
  ASSERT_NE(plugin, nullptr);
  // Creating the plugin does not hand it the activity; only the static call below does, under the
  // method name set in the settings.
  EXPECT_FALSE(android->pluginHasActivity());
  EXPECT_TRUE(bridge->callStatic("com.makers.Bridge", "receiveActivity", {activity}));
  EXPECT_TRUE(android->pluginHasActivity());
  EXPECT_TRUE(bridge->call(plugin, "InstallMod", {"/data/files/world.mod"}));
  EXPECT_TRUE(bridge->call(plugin, "Toast", {"Installed!"}));

  const auto plugins = journal.ofKind("plugin");
  // Two calls give two plugin entries, and the toast call adds a toast entry of its own.
  // InstallMod adds none.
  ASSERT_EQ(plugins.size(), 2u);
  EXPECT_EQ(plugins[0].detail, "InstallMod \"/data/files/world.mod\"");
  EXPECT_EQ(plugins[1].detail, "Toast \"Installed!\"");
  const auto toasts = journal.ofKind("toast");
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].detail, "\"Installed!\"");
  const auto* toast = std::get_if<host::ToastShown>(&toasts[0].typed);
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->text, "Installed!");
}

TEST_F(AndroidFixture, MissingPluginCannotBeCreated) {
  settings.pluginPresent = false;
  start();
  auto plugin = bridge->newObject(settings.pluginClassName, {});
  EXPECT_FALSE(plugin);
  EXPECT_EQ(platform::objectOf(plugin), nullptr);
  EXPECT_NE(errorOf(plugin).find("ClassNotFoundException"), std::string::npos) << errorOf(plugin);
}

TEST_F(AndroidFixture, UnknownNamesAndWrongArgumentsAreErrors) {
  auto intent = object(bridge->newObject("android.content.Intent", {}));
  auto activity = object(bridge->currentActivity());
  struct Case {
    const char* name;
    JavaResult result;
    const char* error;
  };
  // Every call is made while this table is built, before the first check runs. Each row keeps a
  // piece of the expected message: an exception's name, or the method with the argument types it
  // was given, so that 7 passed to setAction shows as "setAction(int)".
  const std::vector<Case> cases = {
      {"unknown class", bridge->findClass("android.os.Vibrator"), "ClassNotFoundException"},
      {"static of unknown class", bridge->getStatic("a.B", "C"), "ClassNotFoundException"},
      {"unknown field", bridge->getStatic("android.content.Intent", "EXTRA_STREAM"),
       "NoSuchFieldError"},
      {"unknown method", bridge->call(intent, "addFlags", {1}), "NoSuchMethodError"},
      {"wrong argument type", bridge->call(intent, "setAction", {7}), "setAction(int)"},
      {"too few arguments", bridge->call(intent, "putExtra", {"k"}), "NoSuchMethodError"},
      {"object where a text goes", bridge->call(intent, "setType", {intent}),
       "setType(android.content.Intent)"},
      {"text where a URI goes", bridge->call(intent, "setData", {"x"}), "setData(String)"},
      {"constructor with arguments", bridge->newObject("android.content.Intent", {1}),
       "<init>(int)"},
      {"intent method on the activity", bridge->call(activity, "setAction", {"x"}),
       "NoSuchMethodError"},
      {"call on null", bridge->call(nullptr, "startActivity", {}), "NullPointerException"},
      {"static of unknown method", bridge->callStatic("android.net.Uri", "fromFile", {"x"}),
       "NoSuchMethodError"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.result);
    EXPECT_NE(errorOf(c.result).find(c.error), std::string::npos) << errorOf(c.result);
  }
}

TEST_F(AndroidFixture, StartingAnActivityOfAMissingPackageFails) {
  auto intent = object(bridge->newObject("android.content.Intent", {}));
  // Naming a component of an absent package succeeds; the package is looked up only when the
  // activity is started.
  ASSERT_TRUE(bridge->call(intent, "setClassName", {"com.other.app", "com.other.app.Main"}));
  auto started = bridge->call(object(bridge->currentActivity()), "startActivity", {intent});
  // errorOf gives "" for a success, where the search finds nothing, so this also fails if the
  // start wrongly succeeds.
  EXPECT_NE(errorOf(started).find("ActivityNotFoundException"), std::string::npos)
      << errorOf(started);
  EXPECT_TRUE(journal.ofKind("intent").empty());
}

TEST_F(AndroidFixture, DeviceReportsItsSettingsAndJournalsOpenedUris) {
  settings.applicationIdentifier = "com.example.guide";
  settings.productName = "Example Guide";
  settings.utcDayOfMonth = 31;
  settings.reachability = platform::NetworkReachability::NotReachable;
  start();
  // The same object serves as the Java bridge and as the device, so this reference and bridge
  // share one state.
  platform::Device& device = *android;
  EXPECT_EQ(device.applicationIdentifier(), "com.example.guide");
  EXPECT_EQ(device.productName(), "Example Guide");
  EXPECT_EQ(device.utcDayOfMonth(), 31);
  EXPECT_EQ(device.internetReachability(), platform::NetworkReachability::NotReachable);
  // Without a fixed day the answer is not known in advance, so only the range of a day of the
  // month can be checked. The change takes effect without another start().
  android->settings().utcDayOfMonth.reset();
  EXPECT_GE(device.utcDayOfMonth(), 1);
  EXPECT_LE(device.utcDayOfMonth(), 31);

  device.openUrl("market://details?id=com.example.guide");
  const auto uris = journal.ofKind("uri");
  ASSERT_EQ(uris.size(), 1u);
  EXPECT_EQ(uris[0].detail, "\"market://details?id=com.example.guide\"");
  const auto* uri = std::get_if<host::UriOpened>(&uris[0].typed);
  ASSERT_NE(uri, nullptr);
  EXPECT_EQ(uri->uri, "market://details?id=com.example.guide");
}

// A caller tells an out-of-memory error from a missing method by the exception's class; a failure
// of the bridge's own, before Java ran, has none.
TEST(JavaError, NamesTheJavaExceptionsClass) {
  // The class counts only at the start of a message, up to the colon or to the end. In "no app
  // process: java.lang.OutOfMemoryError: ..." it comes after other words, so the answer is empty.
  const struct {
    const char* message;
    const char* exceptionClass;
  } cases[] = {
      {"java.lang.OutOfMemoryError: no local frame", "java.lang.OutOfMemoryError"},
      {"java.lang.UnsupportedOperationException", "java.lang.UnsupportedOperationException"},
      {"android.content.ActivityNotFoundException: Unable to find explicit activity class {a/b}",
       "android.content.ActivityNotFoundException"},
      {"no app process: java.lang.OutOfMemoryError: no local frame", ""},
      {"no app process has started", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::JavaError{c.message}.exceptionClass(), c.exceptionClass) << c.message;
  }
}

}  // namespace
