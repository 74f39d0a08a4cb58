/*
 * Answers the app's Java calls with small in-memory objects and writes their visible effects to a
 * journal instead of performing them. Calls come in by class name or on an object that an earlier
 * call returned, and `call` picks the handler from the object's kind. Handlers match the method
 * name and the argument types first, so the code after a match can read arguments without testing
 * their types again, though nulls still need care. An intent is built up over several calls, and
 * `startActivity` then turns it into one journal entry. Mistakes by the caller come back as failed
 * results with Java's exception text.
 */
#include "host/simulated_android.h"

#include <ctime>
#include <utility>
#include <vector>

#include "host/journal.h"

namespace host {

using platform::JavaArgs;
using platform::JavaObjectRef;
using platform::JavaResult;
using platform::JavaValue;

namespace simjava {

constexpr const char* kIntentClass = "android.content.Intent";
constexpr const char* kUriClass = "android.net.Uri";
constexpr const char* kActivityClass = "com.companion.player.HostPlayerActivity";
constexpr const char* kPackageManagerClass = "android.content.pm.PackageManager";
constexpr const char* kExtraSubject = "android.intent.extra.SUBJECT";
constexpr const char* kExtraText = "android.intent.extra.TEXT";

enum class Kind { Activity, PackageManager, Intent, Uri, Plugin };

// Used as it is for the activity, the package manager and plugin objects, which carry no data of
// their own. Intents and URIs derive from it to hold theirs.
class SimObject : public platform::JavaObject, public std::enable_shared_from_this<SimObject> {
 public:
  SimObject(Kind kind, std::string className) : kind_(kind), className_(std::move(className)) {}
  std::string className() const override { return className_; }
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
  std::string className_;
};

// Keeps the text exactly as `parse` received it, so `setData` and the journal show the same
// characters; nothing is normalised.
class SimUri : public SimObject {
 public:
  explicit SimUri(std::string text) : SimObject(Kind::Uri, kUriClass), text(std::move(text)) {}
  std::string text;
};

}  // namespace simjava

using namespace simjava;

struct SimulatedAndroid::Intent : SimObject {
  Intent() : SimObject(Kind::Intent, kIntentClass) {}
  // An empty optional means unset or set to null, and the journal leaves that field out. The two
  // component fields are set together wherever an intent gets one.
  std::optional<std::string> action, type, data, componentPackage, componentClass;
  std::vector<std::pair<std::string, std::string>> extras;  // in the order put, last value wins
  // A chooser wraps the intent the user picks a target for.
  std::shared_ptr<Intent> chooserTarget;
  // Can be set without a target, after `createChooser(null, "Share")`; `startActivity` therefore
  // tests both fields.
  std::optional<std::string> chooserTitle;

  // A replaced value keeps its first position: putting a=1, b=2, a=3 leaves a=3, b=2. The journal
  // lists extras in this order, and names stay unique.
  void putExtra(const std::string& name, const std::string& value) {
    for (auto& [n, v] : extras) {
      if (n == name) {
        v = value;
        return;
      }
    }
    extras.emplace_back(name, value);
  }
};

namespace {

// --- Arguments ---

enum class Arg { String, Int, Bool, Intent, Uri, Activity };

// Null for three cases: a value that is no object, a null reference, and an object of some class
// from outside this simulation. Callers that must tell them apart use `isNull` first.
std::shared_ptr<SimObject> asSim(const JavaValue& v) {
  const auto* o = std::get_if<JavaObjectRef>(&v);
  return o ? std::dynamic_pointer_cast<SimObject>(*o) : nullptr;
}

// Java's null arrives in two forms, as an empty value or as an object value holding an empty
// reference. `getLaunchIntentForPackage` returns the second form.
bool isNull(const JavaValue& v) {
  if (std::holds_alternative<std::monostate>(v)) return true;
  const auto* o = std::get_if<JavaObjectRef>(&v);
  return o && !*o;
}

// Whether `args` fit the parameter list: objects may be null, as in Java.
bool fits(const JavaArgs& args, std::initializer_list<Arg> params) {
  // Comparing the counts first keeps the indexing below in range.
  if (args.size() != params.size()) return false;
  std::size_t i = 0;
  for (Arg p : params) {
    const JavaValue& v = args[i++];
    switch (p) {
      case Arg::String:
        if (!std::holds_alternative<std::string>(v) && !isNull(v)) return false;
        break;
      case Arg::Int:
        // Java's int and boolean are primitives, so null is refused here and for Bool, unlike for
        // the other parameters.
        if (!std::holds_alternative<int>(v)) return false;
        break;
      case Arg::Bool:
        if (!std::holds_alternative<bool>(v)) return false;
        break;
      case Arg::Intent:
      case Arg::Uri:
      case Arg::Activity: {
        if (isNull(v)) break;
        auto o = asSim(v);
        const Kind want = p == Arg::Intent ? Kind::Intent
                          : p == Arg::Uri  ? Kind::Uri
                                           : Kind::Activity;
        // A non-null object must be of this simulation and of the exact kind. After a match, a
        // cast to `Intent` or `SimUri` can thus give null only for a null argument.
        if (!o || o->kind() != want) return false;
        break;
      }
    }
  }
  return true;
}

// Once `fits` has accepted a String parameter, an empty result means that the argument was null.
std::optional<std::string> text(const JavaValue& v) {
  const auto* s = std::get_if<std::string>(&v);
  return s ? std::optional<std::string>(*s) : std::nullopt;
}

// Also the answer for a known method with wrong argument types, as overloads are told apart by
// them; the arguments are part of the message for that reason.
JavaResult noMethod(const std::string& className, const std::string& method, const JavaArgs& args) {
  return platform::javaFailure("java.lang.NoSuchMethodError: no method " +
                               platform::javaCallText(method, args) + " in " + className);
}

JavaResult noClass(const std::string& className) {
  return platform::javaFailure("java.lang.ClassNotFoundException: " + className);
}

JavaResult value(JavaValue v) {
  return v;
}
JavaResult nothing() {
  return JavaValue{};
}

}  // namespace

// The activity and package manager exist from construction on, so calls work before any
// `startProcess`. The journal is not owned and may be null, in which case nothing is recorded.
SimulatedAndroid::SimulatedAndroid(AndroidSettings settings, Journal* journal)
    : settings_(std::move(settings)),
      journal_(journal),
      activity_(std::make_shared<SimObject>(Kind::Activity, kActivityClass)),
      packageManager_(std::make_shared<SimObject>(Kind::PackageManager, kPackageManagerClass)) {}

SimulatedAndroid::~SimulatedAndroid() = default;

// Makes new objects instead of resetting the old ones, because the plugin hand-over compares
// identity: an activity kept from before the restart no longer counts as current. Settings and
// journal carry over.
void SimulatedAndroid::startProcess() {
  activity_ = std::make_shared<SimObject>(Kind::Activity, kActivityClass);
  packageManager_ = std::make_shared<SimObject>(Kind::PackageManager, kPackageManagerClass);
  pluginHasActivity_ = false;
}

void SimulatedAndroid::record(const char* kind, std::string detail) {
  if (journal_) journal_->record(kind, std::move(detail));
}

// Asked first by every entry point that takes a class name, so an unknown class and an unknown
// member give different errors. The plugin settings are read each time, so a change takes effect
// on the next call.
bool SimulatedAndroid::classExists(const std::string& className) const {
  return className == kIntentClass || className == kUriClass || className == kHostPlayerClass ||
         className == kActivityClass || className == "android.app.Activity" ||
         className == kPackageManagerClass ||
         (settings_.pluginPresent && className == settings_.pluginClassName);
}

JavaResult SimulatedAndroid::findClass(const std::string& className) {
  if (!classExists(className)) return noClass(className);
  // A found class is represented by its name as a string value.
  return value(className);
}

JavaResult SimulatedAndroid::getStatic(const std::string& className, const std::string& field) {
  if (!classExists(className)) return noClass(className);
  if (className == kIntentClass) {
    if (field == "ACTION_SEND") return value(std::string("android.intent.action.SEND"));
    if (field == "ACTION_VIEW") return value(std::string("android.intent.action.VIEW"));
    if (field == "EXTRA_SUBJECT") return value(std::string(kExtraSubject));
    if (field == "EXTRA_TEXT") return value(std::string(kExtraText));
  } else if (className == kHostPlayerClass && field == "currentActivity") {
    return value(activity_);
  }
  return platform::javaFailure("java.lang.NoSuchFieldError: no static field " + field + " in " +
                               className);
}

JavaResult SimulatedAndroid::newObject(const std::string& className, const JavaArgs& args) {
  if (!classExists(className)) return noClass(className);
  if (className == kIntentClass && args.empty()) {
    return value(JavaObjectRef(std::make_shared<Intent>()));
  }
  if (className == settings_.pluginClassName && args.empty()) {
    // The object keeps the class name it was created with, so its later error texts do not follow
    // a change of the settings.
    return value(JavaObjectRef(std::make_shared<SimObject>(Kind::Plugin, className)));
  }
  return platform::javaFailure("java.lang.NoSuchMethodError: no constructor " +
                               platform::javaCallText("<init>", args) + " in " + className);
}

JavaResult SimulatedAndroid::callStatic(const std::string& className, const std::string& method,
                                        const JavaArgs& args) {
  if (!classExists(className)) return noClass(className);
  if (className == kUriClass && method == "parse" && fits(args, {Arg::String})) {
    // Null passes `fits` as a String, so it must be caught before the dereference below, where
    // `text` would be empty.
    if (isNull(args[0]))
      return platform::javaFailure("java.lang.NullPointerException: parse(null)");
    return value(JavaObjectRef(std::make_shared<SimUri>(*text(args[0]))));
  }
  if (className == kIntentClass && method == "createChooser" &&
      fits(args, {Arg::Intent, Arg::String})) {
    auto chooser = std::make_shared<Intent>();
    chooser->action = "android.intent.action.CHOOSER";
    // The target is shared, not copied: extras put on it after this call still appear when the
    // chooser is started. A null intent leaves the target null.
    chooser->chooserTarget = std::dynamic_pointer_cast<Intent>(asSim(args[0]));
    chooser->chooserTitle = text(args[1]);
    return value(JavaObjectRef(chooser));
  }
  if (settings_.pluginPresent && className == settings_.pluginClassName &&
      method == settings_.pluginActivityMethod && fits(args, {Arg::Activity})) {
    // Identity decides, and each call overwrites the last result: handing over null or an activity
    // from an earlier process sets the flag back to false.
    pluginHasActivity_ = asSim(args[0]) == activity_;
    return nothing();
  }
  return noMethod(className, method, args);
}

JavaResult SimulatedAndroid::call(const JavaObjectRef& object, const std::string& method,
                                  const JavaArgs& args) {
  // A null result from `getLaunchIntentForPackage` that the app uses unchecked ends up here on its
  // next call.
  if (!object) {
    return platform::javaFailure("java.lang.NullPointerException: " +
                                 platform::javaCallText(method, args) + " on a null object");
  }
  auto self = std::dynamic_pointer_cast<SimObject>(object);
  if (!self) return noMethod(object->className(), method, args);
  switch (self->kind()) {
    case Kind::Activity:
      return callActivity(method, args);
    case Kind::PackageManager:
      return callPackageManager(method, args);
    case Kind::Intent:
      // The static cast holds because only `Intent`'s constructor uses this kind; a plain
      // `SimObject` made with it would break this.
      return callIntent(std::static_pointer_cast<Intent>(self), method, args);
    case Kind::Plugin:
      return callPlugin(self->className(), method, args);
    case Kind::Uri:
      break;
  }
  return noMethod(self->className(), method, args);
}

JavaResult SimulatedAndroid::callActivity(const std::string& method, const JavaArgs& args) {
  if (method == "getPackageManager" && args.empty()) return value(packageManager_);
  if (method == "startActivity" && fits(args, {Arg::Intent})) {
    auto intent = std::dynamic_pointer_cast<Intent>(asSim(args[0]));
    if (!intent)
      return platform::javaFailure("java.lang.NullPointerException: startActivity(null)");
    return startActivity(*intent);
  }
  return noMethod(kActivityClass, method, args);
}

JavaResult SimulatedAndroid::callPackageManager(const std::string& method, const JavaArgs& args) {
  if (method == "getLaunchIntentForPackage" && fits(args, {Arg::String})) {
    const auto name = text(args[0]);
    // A null name is treated like a package that is not installed: the result is a null object,
    // not a failure.
    auto it = name ? settings_.installedPackages.find(*name) : settings_.installedPackages.end();
    if (it == settings_.installedPackages.end()) return value(JavaObjectRef{});
    auto intent = std::make_shared<Intent>();
    intent->action = "android.intent.action.MAIN";
    intent->componentPackage = it->first;
    intent->componentClass = it->second;
    return value(JavaObjectRef(intent));
  }
  return noMethod(kPackageManagerClass, method, args);
}

JavaResult SimulatedAndroid::callIntent(const std::shared_ptr<Intent>& self,
                                        const std::string& method, const JavaArgs& args) {
  Intent& intent = *self;
  // The setters give the intent back, as Java's do.
  const JavaValue self_value = JavaObjectRef(self);
  if (method == "setAction" && fits(args, {Arg::String})) {
    intent.action = text(args[0]);
    return value(self_value);
  }
  // As on Android, setType drops the data and setData drops the type.
  if (method == "setType" && fits(args, {Arg::String})) {
    // Whichever of `setType` and `setData` comes last wins, even with null: `setType(null)` leaves
    // the intent with neither.
    intent.type = text(args[0]);
    intent.data.reset();
    return value(self_value);
  }
  if (method == "putExtra" && fits(args, {Arg::String, Arg::String})) {
    // A null name is stored as the text "null" and a null value as empty text, so the extra still
    // shows in the journal. Null values match this overload alone, as the int and boolean ones
    // refuse them.
    intent.putExtra(text(args[0]).value_or("null"), text(args[1]).value_or(""));
    return value(self_value);
  }
  // Numbers and truth values are extras too; they read as Java writes them.
  if (method == "putExtra" && fits(args, {Arg::String, Arg::Int})) {
    intent.putExtra(text(args[0]).value_or("null"), std::to_string(std::get<int>(args[1])));
    return value(self_value);
  }
  if (method == "putExtra" && fits(args, {Arg::String, Arg::Bool})) {
    intent.putExtra(text(args[0]).value_or("null"), std::get<bool>(args[1]) ? "true" : "false");
    return value(self_value);
  }
  if (method == "setClassName" && fits(args, {Arg::String, Arg::String})) {
    // Checked before either field is written, so a failed call leaves the intent unchanged.
    if (isNull(args[0]) || isNull(args[1])) {
      return platform::javaFailure("java.lang.NullPointerException: setClassName with null");
    }
    intent.componentPackage = text(args[0]);
    intent.componentClass = text(args[1]);
    return value(self_value);
  }
  if (method == "setData" && fits(args, {Arg::Uri})) {
    auto uri = std::dynamic_pointer_cast<SimUri>(asSim(args[0]));
    intent.data = uri ? std::optional<std::string>(uri->text) : std::nullopt;
    intent.type.reset();
    return value(self_value);
  }
  return noMethod(kIntentClass, method, args);
}

JavaResult SimulatedAndroid::callPlugin(const std::string& className, const std::string& method,
                                        const JavaArgs& args) {
  if ((method == "InstallMod" || method == "Toast") && fits(args, {Arg::String})) {
    const std::string argument = text(args[0]).value_or("");
    // A toast makes two entries, this one and then a `ToastShown` with the unquoted text;
    // `InstallMod` makes this one alone.
    record("plugin", method + " " + Journal::quote(argument));
    if (method == "Toast" && journal_) journal_->record(ToastShown{argument});
    return nothing();
  }
  return noMethod(className, method, args);
}

JavaResult SimulatedAndroid::startActivity(const Intent& started) {
  // Unwraps one level: the fields come from the target, so the chooser's own action is not
  // recorded. Only the title is read from `started`.
  const Intent& intent = started.chooserTarget ? *started.chooserTarget : started;
  // Only an intent with a component can fail, and only its package is looked up, not its class.
  // The settings are read now, so a launch intent fails if its package was removed after the
  // intent was obtained. Returning here keeps the failed start out of the journal.
  if (intent.componentPackage && !settings_.installedPackages.count(*intent.componentPackage)) {
    return platform::javaFailure(
        "android.content.ActivityNotFoundException: Unable to find explicit activity class {" +
        *intent.componentPackage + "/" + intent.componentClass.value_or("") + "}");
  }
  IntentStarted entry;
  auto add = [&](const std::string& key, const std::optional<std::string>& v) {
    // Skips unset fields but keeps empty ones, so a subject put as "" is still recorded.
    if (v) entry.fields.emplace_back(key, *v);
  };
  add("action", intent.action);
  add("type", intent.type);
  add("data", intent.data);
  if (intent.componentPackage) {
    add("component", *intent.componentPackage + "/" + intent.componentClass.value_or(""));
  }
  // Picked out first because subject and text have fixed places in the entry, whatever order the
  // app put its extras in.
  std::optional<std::string> subject, body;
  for (const auto& [name, v] : intent.extras) {
    if (name == kExtraSubject) subject = v;
    if (name == kExtraText) body = v;
  }
  add("subject", subject);
  add("text", body);
  for (const auto& [name, v] : intent.extras) {
    if (name != kExtraSubject && name != kExtraText) add("extra:" + name, v);
  }
  // A chooser with a target but a null title is recorded with an empty title, so the entry still
  // differs from a direct start.
  if (started.chooserTarget || started.chooserTitle)
    add("chooser", started.chooserTitle.value_or(""));
  if (journal_) journal_->record(std::move(entry));
  return nothing();
}

int SimulatedAndroid::utcDayOfMonth() const {
  if (settings_.utcDayOfMonth) return *settings_.utcDayOfMonth;
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  // Converts to UTC whatever the host's time zone: at 23:30 on 31 January, five hours behind UTC,
  // the result is 1.
  gmtime_r(&now, &utc);
  return utc.tm_mday;
}

// Recorded as it comes, without passing through `startActivity`, so no intent entry is made and no
// package is checked.
void SimulatedAndroid::openUrl(const std::string& uri) {
  if (journal_) journal_->record(UriOpened{uri});
}

}  // namespace host
