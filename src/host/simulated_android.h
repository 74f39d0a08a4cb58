#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/device.h"
#include "platform/java_bridge.h"

namespace host {

class Journal;

// Whether a package is installed on the simulated device.
enum class PackageInstalled { Yes, No };

// The settings of a simulated Android device. All may be changed while the app runs.
struct AndroidSettings {
  std::string applicationIdentifier = "com.companion.guide";
  std::string productName = "Companion Guide";
  // Installed packages, each with the class of its launcher activity.
  std::map<std::string, std::string> installedPackages = {
      {"com.roblox.client", "com.roblox.client.startup.ActivitySplash"}};
  // The makers' plugin: whether its class is on the device, its name and the name of its static
  // method that receives the current activity.
  bool pluginPresent = true;
  std::string pluginClassName = "com.companion.modkit.ModPlugin";
  std::string pluginActivityMethod = "setActivity";
  platform::NetworkReachability reachability = platform::NetworkReachability::ReachableViaLocalArea;
  // The day of month of the device's UTC date; the real one when unset.
  std::optional<int> utcDayOfMonth;
};

// A simulated Android device: its Java classes as the app calls them through the bridge, and the
// device services. It knows the classes and methods the app uses, with their argument types:
//   android.content.Intent: new Intent(); setAction(String), setType(String) (drops the data),
//     putExtra(String, String|int|boolean), setClassName(String, String), setData(Uri) (drops
//     the type),
//     each returning the intent; static fields ACTION_SEND, ACTION_VIEW, EXTRA_SUBJECT,
//     EXTRA_TEXT; static createChooser(Intent, String).
//   android.net.Uri: static parse(String).
//   com.companion.player.HostPlayer: static field currentActivity.
//   the activity: getPackageManager(), startActivity(Intent).
//   the package manager: getLaunchIntentForPackage(String), null for a package not installed.
//   the plugin class (when present): new Plugin(); static <activity method>(activity);
//     InstallMod(String), Toast(String).
// Anything else, or wrong argument types, is an error in the form of the Java exception.
//
// The journal receives each started activity ("intent", its fields as key="value" pairs in the
// order action, type, data, component, subject, text, other extras, chooser), each opened URI
// ("uri"), each plugin call ("plugin", `METHOD "ARG"`) and each toast shown ("toast").
class SimulatedAndroid : public platform::JavaBridge, public platform::Device {
 public:
  static constexpr const char* kHostPlayerClass = "com.companion.player.HostPlayer";

  explicit SimulatedAndroid(AndroidSettings settings = {}, Journal* journal = nullptr);
  ~SimulatedAndroid() override;

  AndroidSettings& settings() { return settings_; }
  const AndroidSettings& settings() const { return settings_; }
  // A new app process starts on the device: a new current activity, a plugin without one.
  void startProcess();
  // Whether the plugin's static activity hand-over has been called with the current activity.
  bool pluginHasActivity() const { return pluginHasActivity_; }

  // JavaBridge
  platform::JavaResult findClass(const std::string& className) override;
  platform::JavaResult getStatic(const std::string& className, const std::string& field) override;
  platform::JavaResult newObject(const std::string& className,
                                 const platform::JavaArgs& args) override;
  platform::JavaResult callStatic(const std::string& className, const std::string& method,
                                  const platform::JavaArgs& args) override;
  platform::JavaResult call(const platform::JavaObjectRef& object, const std::string& method,
                            const platform::JavaArgs& args) override;
  std::string hostPlayerClass() const override { return kHostPlayerClass; }

  // Device
  std::string applicationIdentifier() const override { return settings_.applicationIdentifier; }
  std::string productName() const override { return settings_.productName; }
  platform::NetworkReachability internetReachability() const override {
    return settings_.reachability;
  }
  int utcDayOfMonth() const override;
  void openUrl(const std::string& uri) override;

  struct Intent;

 private:
  bool classExists(const std::string& className) const;
  // The instance methods of each kind of object; a NoSuchMethodError for any other.
  platform::JavaResult callActivity(const std::string& method, const platform::JavaArgs& args);
  platform::JavaResult callPackageManager(const std::string& method,
                                          const platform::JavaArgs& args);
  platform::JavaResult callIntent(const std::shared_ptr<Intent>& intent, const std::string& method,
                                  const platform::JavaArgs& args);
  platform::JavaResult callPlugin(const std::string& className, const std::string& method,
                                  const platform::JavaArgs& args);
  platform::JavaResult startActivity(const Intent& intent);
  void record(const char* kind, std::string detail);

  AndroidSettings settings_;
  Journal* journal_ = nullptr;
  platform::JavaObjectRef activity_;
  platform::JavaObjectRef packageManager_;
  bool pluginHasActivity_ = false;
};

}  // namespace host
