#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engagement/register.h"
#include "engine/runtime.h"
#include "host/journal.h"
#include "host/simulated_android.h"
#include "platform/device.h"
#include "platform/java_bridge.h"
#include "support/clocks.h"
#include "support/scene_folder.h"

namespace engagementtest {

// Passes every bridge call on to the simulated device and writes it down, so tests can check the
// calls one by one; the call at index `failAt` fails instead, as a Java exception would.
class RecordingBridge : public platform::JavaBridge {
 public:
  explicit RecordingBridge(platform::JavaBridge& inner) : inner_(inner) {}

  std::vector<std::string> calls;
  int failAt = -1;

  platform::JavaResult findClass(const std::string& className) override {
    return pass("findClass " + className, [&] { return inner_.findClass(className); });
  }
  platform::JavaResult getStatic(const std::string& className, const std::string& field) override {
    return pass("static " + className + "." + field,
                [&] { return inner_.getStatic(className, field); });
  }
  platform::JavaResult newObject(const std::string& className,
                                 const platform::JavaArgs& args) override {
    return pass("new " + className + describe(args),
                [&] { return inner_.newObject(className, args); });
  }
  platform::JavaResult callStatic(const std::string& className, const std::string& method,
                                  const platform::JavaArgs& args) override {
    return pass("static " + className + "." + method + describe(args),
                [&] { return inner_.callStatic(className, method, args); });
  }
  platform::JavaResult call(const platform::JavaObjectRef& object, const std::string& method,
                            const platform::JavaArgs& args) override {
    return pass(
        (object ? object->className() : std::string("null")) + "." + method + describe(args),
        [&] { return inner_.call(object, method, args); });
  }
  std::string hostPlayerClass() const override { return inner_.hostPlayerClass(); }

 private:
  template <class F>
  platform::JavaResult pass(std::string line, F forward) {
    const bool fail = static_cast<int>(calls.size()) == failAt;
    calls.push_back(std::move(line));
    if (fail) return platform::javaFailure("java.lang.RuntimeException: injected");
    return forward();
  }

  static std::string describe(const platform::JavaArgs& args) {
    std::string out = "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (i) out += ", ";
      if (const auto* s = std::get_if<std::string>(&args[i])) {
        out += host::Journal::quote(*s);
      } else if (const auto* o = std::get_if<platform::JavaObjectRef>(&args[i])) {
        out += *o ? (*o)->className() : "null";
      } else {
        out += "?";
      }
    }
    return out + ")";
  }

  platform::JavaBridge& inner_;
};

// A device whose app is "Tips", package "com.example.tips".
inline host::AndroidSettings tipsDevice() {
  host::AndroidSettings settings;
  settings.applicationIdentifier = "com.example.tips";
  settings.productName = "Tips";
  return settings;
}

// One app process on a simulated Android device, with the engagement types registered and the
// device and bridge provided before the first scene is built.
struct World {
  World() { engagement::registerTypes(registry); }

  engine::Runtime& boot(const std::string& scene,
                        engine::RuntimePlatform platform = engine::RuntimePlatform::Android) {
    library = std::make_unique<engine::SceneLibrary>(scenes.path(), registry);
    runtime = std::make_unique<engine::Runtime>(*library, engine::RuntimeConfig{platform, 1});
    provided.clear();
    provided.push_back(runtime->services().provide<platform::Device>(android));
    provided.push_back(runtime->services().provide<platform::JavaBridge>(bridge));
    clock.follow(*runtime);
    runtime->boot(scene);
    return *runtime;
  }

  std::vector<std::string> journalDetails(const std::string& kind) const {
    std::vector<std::string> out;
    for (const auto& e : journal.ofKind(kind))
      out.push_back(e.detail);
    return out;
  }

  testsupport::SceneFolder scenes;
  engine::ComponentRegistry registry;
  testsupport::RuntimeClock clock;
  host::Journal journal{clock};
  host::SimulatedAndroid android{tipsDevice(), &journal};
  RecordingBridge bridge{android};
  std::vector<engine::Connection> provided;
  std::unique_ptr<engine::SceneLibrary> library;
  std::unique_ptr<engine::Runtime> runtime;
};

}  // namespace engagementtest
