#include "desktop_java/stand_in_android.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "desktop_java/desktop_vm.h"
#include "host/journal.h"

namespace jni {

using platform::JavaArgs;
using platform::JavaObjectRef;
using platform::JavaResult;

namespace {

constexpr const char* kProcesses = "com.companion.standin.boot.Processes";
constexpr const char* kPhone = "com.companion.standin.Phone";

// A failed call and a result that is not a string both give an empty text, so callers cannot tell
// these from a string that is empty.
std::string text(const JavaResult& r) {
  const auto* s = r ? std::get_if<std::string>(&r.value()) : nullptr;
  return s ? *s : std::string();
}

}  // namespace

engine::Expected<std::unique_ptr<StandInAndroid>> StandInAndroid::start(
    JavaVM* vm, StandInJars jars, const host::AndroidSettings& settings, host::Journal& journal) {
  JniBridgeOptions options;
  options.hostPlayerClass = host::SimulatedAndroid::kHostPlayerClass;
  auto bridge = TRY(JniBridge::attach(vm, std::move(options)));
  // Taken before the move below: the order in which arguments are evaluated is not fixed, so
  // reading *bridge beside std::move(bridge) could meet an emptied pointer. The bridge itself
  // stays where it is when its owner moves.
  JniBridge& used = *bridge;
  return make(std::move(bridge), used, std::move(jars), settings, journal);
}

engine::Expected<std::unique_ptr<StandInAndroid>> StandInAndroid::over(
    JniBridge& bridge, StandInJars jars, const host::AndroidSettings& settings,
    host::Journal& journal) {
  // The null owner marks a borrowed bridge, which is not destroyed with this object.
  return make(nullptr, bridge, std::move(jars), settings, journal);
}

engine::Expected<std::unique_ptr<StandInAndroid>> StandInAndroid::make(
    std::unique_ptr<JniBridge> own, JniBridge& bridge, StandInJars jars,
    const host::AndroidSettings& settings, host::Journal& journal) {
  // Looked up only to fail here with a clear message, rather than at the first startProcess.
  if (auto boot = bridge.findClass(kProcesses); !boot) {
    return engine::Unexpected{engine::Error{"the stand-ins' boot class is not on the class path: " +
                                            boot.error().message}};
  }
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<StandInAndroid>(
      new StandInAndroid(std::move(own), bridge, std::move(jars), settings, journal));
}

StandInAndroid::StandInAndroid(std::unique_ptr<JniBridge> own, JniBridge& bridge, StandInJars jars,
                               const host::AndroidSettings& settings, host::Journal& journal)
    : ownBridge_(std::move(own)),
      bridge_(&bridge),
      jars_(std::move(jars)),
      settings_(settings),
      journal_(journal) {}

// Returns this object even on failure. The reason waits in processError_, and each forwarded call
// then reports it.
platform::JavaBridge& StandInAndroid::startProcess() {
  std::vector<std::string> classPath = {jars_.android};
  if (settings_.pluginPresent) classPath.push_back(jars_.plugin);
  // The last process's loader delegates to the system one, which has the boot class.
  const JavaResult loader = bridge_->callStatic(kProcesses, "start", {joinClassPath(classPath)});
  // A failed call, a Java null and an object of another kind all end up as a null pointer here.
  const auto* object = dynamic_cast<const JniObject*>(platform::objectOf(loader).get());
  if (!object) {
    processError_ =
        "no app process: " + (loader ? std::string("no class loader") : loader.error().message);
    return *this;
  }
  if (auto used = bridge_->useClassLoader(object->get()); !used) {
    processError_ = "no app process: " + used.error().message;
    return *this;
  }
  processError_.clear();
  // The new loader's classes know of no packages yet. Unsetting this makes the next call hand them
  // over even when the settings have not changed.
  handedPackages_.reset();
  return *this;
}

engine::Expected<void, platform::JavaError> StandInAndroid::handPackages() {
  // An unset optional differs from every map, so a new process gets its uninstallAll even when no
  // packages are installed.
  if (handedPackages_ == settings_.installedPackages) return {};
  // The whole list is replaced rather than compared, so a package that has left the settings does
  // not linger.
  TRY(bridge_->callStatic(kPhone, "uninstallAll", {}));
  for (const auto& [package, launcher] : settings_.installedPackages) {
    TRY(bridge_->callStatic(kPhone, "install", {package, launcher}));
  }
  // Set only once every install has worked. After a failure the old value stays, and the next call
  // with the same settings starts again from uninstallAll.
  handedPackages_ = settings_.installedPackages;
  return {};
}

namespace {

// A record's parts: each a prefix and a value (none for a Java null).
using RecordParts = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Records the stand-ins' record in the journal: as its typed entry when it is a toast or an
// intent of texts, as the simulated Android records those (what is shown of them over the app
// reads the typed entries), else as its kind with its parts, prefixes and quoted values (null
// unquoted). Both write the same line.
void recordParts(host::Journal& journal, const std::string& kind, const RecordParts& parts) {
  // True for a record without parts as well, which is why the toast case also checks that there is
  // exactly one.
  const bool texts = std::all_of(parts.begin(), parts.end(),
                                 [](const auto& part) { return part.second.has_value(); });
  if (texts && kind == "toast" && parts.size() == 1 && parts[0].first.empty()) {
    journal.record(host::ToastShown{*parts[0].second});
    return;
  }
  // A name needs at least one character before its equals sign: "a=" counts, "=" alone does not.
  const bool named = std::all_of(parts.begin(), parts.end(), [](const auto& part) {
    return part.first.size() > 1 && part.first.back() == '=';
  });
  if (texts && named && kind == "intent") {
    host::IntentStarted intent;
    // The typed entry takes the bare name, so the prefix "action=" becomes the field "action".
    for (const auto& [prefix, value] : parts)
      intent.fields.emplace_back(prefix.substr(0, prefix.size() - 1), *value);
    journal.record(std::move(intent));
    return;
  }
  std::string detail;
  for (const auto& [prefix, value] : parts) {
    if (!detail.empty()) detail += ' ';
    detail += prefix;
    detail += value ? host::Journal::quote(*value) : "null";
  }
  journal.record(kind, std::move(detail));
}

}  // namespace

// Takes one record per turn until no object comes back. A null from a call that worked ends the
// loop silently; a failed call is journalled first. The calls go straight to the bridge, since
// going through forward would lead back here.
void StandInAndroid::journalRecords() {
  for (;;) {
    const JavaResult taken = bridge_->callStatic(kPhone, "takeRecord", {});
    const JavaObjectRef record = platform::objectOf(taken);
    if (!record) {
      if (!taken) {
        journal_.record("stand-ins", "cannot read their record: " + taken.error().message);
      }
      return;
    }
    const std::string kind = text(bridge_->call(record, "kind", {}));
    const JavaResult size = bridge_->call(record, "size", {});
    // An unreadable size counts as 0, so the record is still journalled, without parts.
    const int count = size && std::holds_alternative<int>(*size) ? std::get<int>(*size) : 0;
    RecordParts parts;
    for (int i = 0; i < count; ++i) {
      std::string prefix = text(bridge_->call(record, "prefix", {i}));
      const JavaResult value = bridge_->call(record, "value", {i});
      const auto* s = value ? std::get_if<std::string>(&*value) : nullptr;
      // A value that is not a string, or that could not be read, is kept as none, just like a Java
      // null.
      parts.emplace_back(std::move(prefix), s ? std::optional<std::string>(*s) : std::nullopt);
    }
    recordParts(journal_, kind, parts);
  }
}

template <class Forward>
JavaResult StandInAndroid::forward(Forward f) {
  if (!processError_.empty()) return platform::javaFailure(processError_);
  if (auto handed = handPackages(); !handed) return engine::Unexpected{std::move(handed).error()};
  JavaResult result = f(*bridge_);
  journalRecords();
  return result;
}

// Asks the bridge directly, so the question neither hands over packages nor moves records into the
// journal. A missing plugin class, a failed call or an answer that is not a bool reads as false.
bool StandInAndroid::pluginHasActivity() {
  if (!processError_.empty()) return false;
  const JavaResult r = bridge_->callStatic(settings_.pluginClassName, "hasCurrentActivity", {});
  const auto* has = r ? std::get_if<bool>(&r.value()) : nullptr;
  return has && *has;
}

JavaResult StandInAndroid::findClass(const std::string& className) {
  // The lambda borrows the arguments by reference, which holds because forward runs it before
  // returning. The methods below do the same.
  return forward([&](JniBridge& b) { return b.findClass(className); });
}

JavaResult StandInAndroid::getStatic(const std::string& className, const std::string& field) {
  return forward([&](JniBridge& b) { return b.getStatic(className, field); });
}

JavaResult StandInAndroid::newObject(const std::string& className, const JavaArgs& args) {
  return forward([&](JniBridge& b) { return b.newObject(className, args); });
}

JavaResult StandInAndroid::callStatic(const std::string& className, const std::string& method,
                                      const JavaArgs& args) {
  return forward([&](JniBridge& b) { return b.callStatic(className, method, args); });
}

JavaResult StandInAndroid::call(const JavaObjectRef& object, const std::string& method,
                                const JavaArgs& args) {
  return forward([&](JniBridge& b) { return b.call(object, method, args); });
}

}  // namespace jni
