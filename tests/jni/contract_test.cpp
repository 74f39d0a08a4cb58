// One contract, two Android sides: the logic's calls through the simulated Android and through
// the JNI bridge over the Java stand-ins must give the same answers and the same journal. Each
// case runs once per side on a desktop device, as the app runs; every bridge call is written
// down with its answer and the journal entries it made, so that where the two sides differ the
// suite names the first call that does. Each case also states what a phone must show, so that a
// difference says which side is wrong.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "config/atad_gm.h"
#include "desktop_java/stand_in_android.h"
#include "engagement/register.h"
#include "engagement/share_my_app.h"
#include "engine/runtime.h"
#include "guide/mod_installer.h"
#include "guide/register.h"
#include "guide/roblox_launch.h"
#include "host/desktop_device.h"
#include "host/temp_folder.h"
#include "jvm.h"
#include "support/clocks.h"
#include "support/scene_folder.h"

namespace {

using platform::JavaArgs;
using platform::JavaObjectRef;
using platform::JavaResult;
using testing::ElementsAre;
using testing::IsEmpty;

enum class Side { Simulated, Jvm };

const char* sideName(Side side) {
  return side == Side::Simulated ? "the simulated Android" : "the JVM stand-ins";
}

// An answer as the contract compares it: errors by their exception's class, since the two sides
// word their messages differently; a Java null is nothing, as void is.
std::string answer(const JavaResult& r) {
  if (!r) {
    const platform::JavaError& e = r.error();
    return "error " + std::string(e.exceptionClass().empty() ? e.message : e.exceptionClass());
  }
  if (const auto* s = std::get_if<std::string>(&r.value())) {
    return "text " + host::Journal::quote(*s);
  }
  if (const auto* n = std::get_if<int>(&r.value())) return "int " + std::to_string(*n);
  if (const auto* b = std::get_if<bool>(&r.value())) return *b ? "true" : "false";
  if (const JavaObjectRef o = platform::objectOf(r)) return "object " + o->className();
  return "nothing";
}

std::string describe(const JavaArgs& args) {
  std::string out = "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    if (const auto* s = std::get_if<std::string>(&args[i])) {
      out += host::Journal::quote(*s);
    } else if (const auto* n = std::get_if<int>(&args[i])) {
      out += std::to_string(*n);
    } else if (const auto* b = std::get_if<bool>(&args[i])) {
      out += *b ? "true" : "false";
    } else if (const auto* o = std::get_if<JavaObjectRef>(&args[i]); o && *o) {
      out += (*o)->className();
    } else {
      out += "null";
    }
  }
  return out + ")";
}

// One bridge call: what was called, what came back, and the journal entries it made.
struct Step {
  std::string call;
  std::string answer;
  std::vector<std::string> entries;
};

// The device's Java side for the contract: passes each call on to the side under test (the
// simulated Android, or the stand-ins) and writes it down.
class Transcript final : public host::JavaSide, public platform::JavaBridge {
 public:
  Transcript(host::DesktopDevice& device, jni::StandInAndroid* jvm) : device_(device), jvm_(jvm) {}

  std::vector<Step> steps;

  platform::JavaBridge& startProcess() override {
    inner_ = jvm_ ? &jvm_->startProcess() : static_cast<platform::JavaBridge*>(&device_.android());
    return *this;
  }
  JavaResult findClass(const std::string& className) override {
    return step("findClass " + className, [&] { return inner_->findClass(className); });
  }
  JavaResult getStatic(const std::string& className, const std::string& field) override {
    return step("static " + className + "." + field,
                [&] { return inner_->getStatic(className, field); });
  }
  JavaResult newObject(const std::string& className, const JavaArgs& args) override {
    return step("new " + className + describe(args),
                [&] { return inner_->newObject(className, args); });
  }
  JavaResult callStatic(const std::string& className, const std::string& method,
                        const JavaArgs& args) override {
    return step("static " + className + "." + method + describe(args),
                [&] { return inner_->callStatic(className, method, args); });
  }
  JavaResult call(const JavaObjectRef& object, const std::string& method,
                  const JavaArgs& args) override {
    return step(
        (object ? object->className() : std::string("null")) + "." + method + describe(args),
        [&] { return inner_->call(object, method, args); });
  }
  std::string hostPlayerClass() const override { return inner_->hostPlayerClass(); }

  // The data folder's path, which differs between two devices, is written as "<data>".
  std::string normalized(std::string text) const {
    const std::string& data = device_.dataFolder();
    for (std::size_t at; (at = text.find(data)) != std::string::npos;)
      text.replace(at, data.size(), "<data>");
    return text;
  }

 private:
  template <class Forward>
  JavaResult step(std::string what, Forward forward) {
    const std::size_t before = device_.journal().entries().size();
    JavaResult result = forward();
    Step s{normalized(std::move(what)), answer(result), {}};
    const auto& entries = device_.journal().entries();
    for (std::size_t i = before; i < entries.size(); ++i)
      s.entries.push_back(normalized(entries[i].kind + " " + entries[i].detail));
    steps.push_back(std::move(s));
    return result;
  }

  host::DesktopDevice& device_;
  jni::StandInAndroid* jvm_;
  platform::JavaBridge* inner_ = nullptr;
};

// A desktop device with one side's Java classes and the app's share and mod components in one
// scene.
struct Phone {
  explicit Phone(Side side) : side(side), device(setup(), clock) {
    engagement::registerTypes(registry);
    guide::registerTypes(registry);
    scenes.scene("Phone", R"([{"name": "Share", "components": [{"type": "ShareMyApp"}]},
                              {"name": "Mods", "components": [{"type": "ModInstaller"}]}])");
    assets.write("world.mod", "packed world");
    if (side == Side::Jvm) {
      JavaVM* vm = jnitest::testVm();
      if (!vm) return;
      auto made = jni::StandInAndroid::start(vm, jnitest::standInJars(),
                                             device.android().settings(), device.journal());
      if (!made) {
        ADD_FAILURE() << made.error().message;
        return;
      }
      jvm = std::move(made).value();
    }
    transcript = std::make_unique<Transcript>(device, jvm.get());
    device.setJavaSide(transcript.get());
  }

  host::DeviceSetup setup() {
    host::DeviceSetup s;
    s.deviceFolder = deviceFolder.path();
    s.assetsFolder = assets.path();
    s.android.applicationIdentifier = std::string(app::atad_gm::App_identifier);
    s.android.productName = std::string(app::atad_gm::Product_name);
    s.android.pluginClassName = std::string(app::atad_gm::Plugin_class);
    return s;
  }

  host::AndroidSettings& settings() { return device.android().settings(); }

  // Starts an app process in the scene and runs its first frame (the mod installer's set-up).
  void start() {
    runtime.reset();
    library = std::make_unique<engine::SceneLibrary>(scenes.path(), registry);
    runtime = std::make_unique<engine::Runtime>(*library);
    clock.follow(*runtime);
    const auto attached = device.attach(*runtime);
    ASSERT_TRUE(attached) << attached.error().message;
    ASSERT_TRUE(runtime->boot("Phone"));
    frames(1);
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i)
      runtime->frame(1.0 / 60);
  }
  platform::JavaBridge& bridge() { return runtime->services().get<platform::JavaBridge>(); }
  template <class T>
  T& component(const std::string& path) {
    return *runtime->find(path)->component<T>();
  }
  bool pluginHasActivity() {
    return jvm ? jvm->pluginHasActivity() : device.android().pluginHasActivity();
  }
  // The journal's entries of these kinds, as "kind detail".
  std::vector<std::string> entries(std::initializer_list<std::string> kinds) {
    std::vector<std::string> out;
    for (const auto& e : device.journal().entries()) {
      for (const auto& k : kinds) {
        if (e.kind == k) out.push_back(transcript->normalized(e.kind + " " + e.detail));
      }
    }
    return out;
  }

  Side side;
  testsupport::RuntimeClock clock;
  hosttest::TempFolder deviceFolder;
  hosttest::TempFolder assets;
  testsupport::SceneFolder scenes;
  engine::ComponentRegistry registry;
  host::DesktopDevice device;
  std::unique_ptr<jni::StandInAndroid> jvm;
  std::unique_ptr<Transcript> transcript;
  std::unique_ptr<engine::SceneLibrary> library;
  std::unique_ptr<engine::Runtime> runtime;
};

std::string list(const std::vector<std::string>& entries) {
  std::string out = "[";
  for (const auto& e : entries)
    out += (out.size() > 1 ? "; " : "") + e;
  return out + "]";
}

// The first call whose answer or journal entries differ between the two sides, in words; empty
// when the transcripts agree.
std::string firstDifference(const Phone& a, const Phone& b) {
  const auto& x = a.transcript->steps;
  const auto& y = b.transcript->steps;
  for (std::size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
    if (i >= x.size() || i >= y.size()) {
      const Phone& more = i < x.size() ? a : b;
      return "call " + std::to_string(i + 1) + ", " + more.transcript->steps[i].call + ": only " +
             sideName(more.side) + " made it";
    }
    if (x[i].call != y[i].call) {
      return "call " + std::to_string(i + 1) + ": " + sideName(a.side) + " was asked " + x[i].call +
             ", " + sideName(b.side) + " " + y[i].call;
    }
    if (x[i].answer != y[i].answer || x[i].entries != y[i].entries) {
      return "call " + std::to_string(i + 1) + ", " + x[i].call + ": " + sideName(a.side) +
             " answered " + x[i].answer + " and journaled " + list(x[i].entries) + "; " +
             sideName(b.side) + " answered " + y[i].answer + " and journaled " + list(y[i].entries);
    }
  }
  return {};
}

// --- The contract ---

struct Case {
  const char* name;
  // Sets the device up before the process starts.
  std::function<void(Phone&)> before;
  // What the logic does once the process runs; answers what the logic returned, if anything.
  std::function<std::string(Phone&)> act;
  // What the journal must hold (intents, plugin calls, toasts and the components' log lines).
  std::vector<std::string> expected = {};
  // What the logic answers: a launch's error.
  std::string returned = {};
  bool pluginHasActivity = true;
};

// The launch's error, or nothing.
std::string launched(Phone& p, std::string_view place) {
  const auto result = guide::launchRobloxPlace(p.bridge(), place);
  return result ? std::string() : result.error().message;
}

const std::string kProduct(app::atad_gm::Product_name);
const std::string kIdentifier(app::atad_gm::App_identifier);

std::vector<Case> contract() {
  auto nothing = [](Phone&) {};
  auto launch = [](Phone& p) { return launched(p, app::atad_gm::Rx_di); };
  const std::string launchIntent =
      "intent action=\"android.intent.action.VIEW\" "
      "data=\"robloxmobile://placeID=" +
      std::string(app::atad_gm::Rx_di) +
      "\" component=\"com.roblox.client/"
      "com.roblox.client.ActivityProtocolLaunch\"";
  return {
      {"the share",
       nothing,
       [](Phone& p) {
         p.component<engagement::ShareMyApp>("Share").ShareMe();
         p.frames(2);
         return std::string();
       },
       {"intent action=\"android.intent.action.SEND\" type=\"text/plain\" subject=" +
        host::Journal::quote(engagement::ShareMyApp::shareSubject(kProduct)) +
        " text=" + host::Journal::quote(engagement::ShareMyApp::shareBody(kProduct, kIdentifier)) +
        " chooser=\"Share your high score\""}},
      {"the game launch", nothing, launch, {launchIntent}},
      {"the game launch without the client",
       [](Phone& p) { p.settings().installedPackages.erase("com.roblox.client"); },
       launch,
       {},
       "com.roblox.client is not installed"},
      {"the plugin's set-up", nothing, [](Phone&) { return std::string(); }, {}},
      {"the plugin's set-up without its class",
       [](Phone& p) { p.settings().pluginPresent = false; },
       [](Phone&) { return std::string(); },
       {"log plugin instance error"},
       "",
       false},
      {"an install",
       nothing,
       [](Phone& p) {
         p.component<guide::ModInstaller>("Mods").InstallWorld("world.mod");
         p.frames(10);
         return std::string();
       },
       {"plugin InstallMod \"<data>/world.mod\""}},
      {"a toast",
       nothing,
       [](Phone& p) {
         p.component<guide::ModInstaller>("Mods").ShowNativeToastMessage(
             "Installed \xF0\x9F\x8E\x89");
         return std::string();
       },
       {"plugin Toast \"Installed \xF0\x9F\x8E\x89\"", "toast \"Installed \xF0\x9F\x8E\x89\""}},
  };
}

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

struct Outcome {
  std::unique_ptr<Phone> phone;
  std::string returned;
};

Outcome run(const Case& c, Side side) {
  Outcome r{std::make_unique<Phone>(side), {}};
  c.before(*r.phone);
  r.phone->start();
  r.returned = c.act(*r.phone);
  return r;
}

class Contract : public testing::TestWithParam<Case> {};

TEST_P(Contract, BothSidesGiveTheSameCallsAnswersAndJournal) {
  const Case& c = GetParam();
  Outcome simulated = run(c, Side::Simulated);
  Outcome jvm = run(c, Side::Jvm);
  ASSERT_NE(jvm.phone->jvm, nullptr);

  EXPECT_EQ(firstDifference(*simulated.phone, *jvm.phone), "");
  for (Outcome* r : {&simulated, &jvm}) {
    const char* side = sideName(r->phone->side);
    EXPECT_EQ(r->phone->entries({"intent", "plugin", "toast", "log"}), c.expected) << side;
    EXPECT_EQ(r->returned, c.returned) << side;
    EXPECT_EQ(r->phone->pluginHasActivity(), c.pluginHasActivity) << side;
  }
  // Outside the bridge calls too: the whole journal, scene changes included.
  EXPECT_EQ(simulated.phone->entries({"intent", "plugin", "toast", "log", "scene", "uri"}),
            jvm.phone->entries({"intent", "plugin", "toast", "log", "scene", "uri"}));
  EXPECT_FALSE(jvm.phone->jvm->bridge().env()->ExceptionCheck());
}

INSTANTIATE_TEST_SUITE_P(LogicCalls, Contract, testing::ValuesIn(contract()),
                         [](const testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });

// Calls the logic does not make but the two sides document alike: the platform's own rules and
// the form of its errors.
TEST(ContractOfThePlatform, BothSidesAgreeCallByCall) {
  // Each phone records every call with its answer; the results are compared from there.
  auto calls = [](Phone& p) {
    platform::JavaBridge& b = p.bridge();
    const std::string intentClass = "android.content.Intent";
    const JavaObjectRef activity = platform::objectOf(b.currentActivity());
    const JavaObjectRef uri =
        platform::objectOf(b.callStatic("android.net.Uri", "parse", {"robloxmobile://x"}));
    // setType and setData clear each other, in both orders.
    for (bool typeFirst : {true, false}) {
      const JavaObjectRef intent = platform::objectOf(b.newObject(intentClass, {}));
      const JavaArgs type = {std::string("text/plain")}, data = {uri};
      (void)b.call(intent, typeFirst ? "setType" : "setData", typeFirst ? type : data);
      (void)b.call(intent, typeFirst ? "setData" : "setType", typeFirst ? data : type);
      (void)b.call(activity, "startActivity", {intent});
    }
    // Extras of each kind the platform takes, in the order put.
    const JavaObjectRef extras = platform::objectOf(b.newObject(intentClass, {}));
    (void)b.call(extras, "setAction", {std::string("companion.EXTRAS")});
    (void)b.call(extras, "putExtra", {std::string("text"), std::string("a")});
    (void)b.call(extras, "putExtra", {std::string("count"), 3});
    (void)b.call(extras, "putExtra", {std::string("flag"), true});
    (void)b.call(activity, "startActivity", {extras});
    // An intent to a package that is not installed is not started.
    const JavaObjectRef missing = platform::objectOf(b.newObject(intentClass, {}));
    (void)b.call(missing, "setClassName",
                 {std::string("com.absent"), std::string("com.absent.Main")});
    (void)b.call(activity, "startActivity", {missing});
    // Errors: an unknown class, field and method, wrong arguments, a null object, a null text.
    (void)b.findClass("com.absent.Nothing");
    (void)b.getStatic(intentClass, "EXTRA_NOTHING");
    (void)b.call(extras, "putExtra", {std::string("key")});
    (void)b.call(extras, "setAction", {3});
    (void)b.call(nullptr, "setAction", {std::string("x")});
    (void)b.callStatic("android.net.Uri", "parse", {JavaObjectRef{}});
    (void)b.newObject(intentClass, {std::string("a"), std::string("b"), std::string("c")});
    return std::string();
  };
  Phone simulated(Side::Simulated), jvm(Side::Jvm);
  ASSERT_NE(jvm.jvm, nullptr);
  simulated.start();
  jvm.start();
  calls(simulated);
  calls(jvm);
  EXPECT_EQ(firstDifference(simulated, jvm), "");
  EXPECT_THAT(jvm.entries({"intent"}),
              ElementsAre("intent data=\"robloxmobile://x\"", "intent type=\"text/plain\"",
                          "intent action=\"companion.EXTRAS\" extra:text=\"a\" extra:count=\"3\" "
                          "extra:flag=\"true\""));
}

// Each process starts afresh on the JVM too: a new current activity that the plugin is handed
// again, and the installed packages of the moment.
TEST(ContractOfThePlatform, AProcessStartsWithItsOwnClasses) {
  Phone phone(Side::Jvm);
  ASSERT_NE(phone.jvm, nullptr);
  phone.start();
  const JavaObjectRef first = platform::objectOf(phone.bridge().currentActivity());
  EXPECT_TRUE(phone.pluginHasActivity());
  phone.settings().pluginPresent = false;
  phone.start();
  EXPECT_FALSE(phone.bridge().findClass(std::string(app::atad_gm::Plugin_class)));
  EXPECT_THAT(phone.entries({"log"}), ElementsAre("log plugin instance error"));
  phone.settings().pluginPresent = true;
  phone.settings().installedPackages.erase("com.roblox.client");
  phone.start();
  EXPECT_TRUE(phone.pluginHasActivity());
  EXPECT_EQ(launched(phone, "1"), "com.roblox.client is not installed");
  phone.settings().installedPackages.emplace("com.roblox.client", "com.roblox.client.Main");
  EXPECT_EQ(launched(phone, "1"), "");
  EXPECT_NE(platform::objectOf(phone.bridge().currentActivity())->className(), "");
  EXPECT_EQ(first->className(), "com.companion.player.HostPlayerActivity");
}

// The suite's report names the call where two sides part.
TEST(ContractOfThePlatform, ADifferenceIsReportedAtItsCall) {
  Phone present(Side::Simulated), absent(Side::Jvm);
  ASSERT_NE(absent.jvm, nullptr);
  absent.settings().pluginPresent = false;
  present.start();
  absent.start();
  EXPECT_EQ(firstDifference(present, absent),
            "call 3, new com.companion.modkit.ModPlugin(): the simulated Android answered object "
            "com.companion.modkit.ModPlugin and journaled []; the JVM stand-ins answered error "
            "java.lang.ClassNotFoundException and journaled []");
}

}  // namespace
