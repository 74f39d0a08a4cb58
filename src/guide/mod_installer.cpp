/*
 * Copies a packed world file into the app's data folder and asks a Java plugin to install it, and
 * shows native toasts through the same plugin. The start method creates the plugin object and
 * passes it the host's current activity, which the later calls rely on. An install then runs as a
 * routine: read the packed file through the HTTP client, write the copy, give its path to the
 * plugin. While the plugin is null, toasts do nothing and an install ends after the copy.
 */
#include "guide/mod_installer.h"

#include <memory>

#include "config/atad_gm.h"
#include "engine/paths.h"
#include "engine/runtime.h"
#include "platform/http.h"
#include "platform/storage.h"

namespace guide {

void ModInstaller::describe(engine::TypeBuilder<ModInstaller>& t) {
  t.op("InstallWorld", &ModInstaller::InstallWorld)
      .op("ShowNativeToastMessage", &ModInstaller::ShowNativeToastMessage);
}

// Reports a missing bridge itself, so callers only need to return on null.
platform::JavaBridge* ModInstaller::bridge() {
  auto* found = runtime().services().find<platform::JavaBridge>();
  if (!found) reportError("no Java bridge");
  return found;
}

platform::Storage* ModInstaller::storage() {
  auto* found = runtime().services().find<platform::Storage>();
  if (!found) reportError("no storage");
  return found;
}

// Each step needs the result of the one before, so a failure up to the plugin's creation returns
// early and leaves the plugin unset.
void ModInstaller::start() {
  Plugin_class_name = std::string(app::atad_gm::Plugin_class);
  auto* java = bridge();
  if (!java) return;

  const auto hostClassResult = java->findClass(java->hostPlayerClass());
  if (!hostClassResult) {
    reportError("host player class: " + hostClassResult.error().message);
    return;
  }
  // Kept only once the class has been found.
  hostClass = java->hostPlayerClass();
  const auto activity = java->getStatic(hostClass, "currentActivity");
  if (!activity) {
    reportError("current activity: " + activity.error().message);
    return;
  }
  hostActivity = platform::objectOf(activity);

  const auto created = java->newObject(Plugin_class_name, {});
  const platform::JavaObjectRef instance = platform::objectOf(created);
  if (!instance) {
    log().write("plugin instance error");
    return;
  }
  // Set before the hand-over, so if that call fails the error is reported and later calls still
  // use this plugin.
  plugin = instance;

  const auto handOver =
      java->callStatic(Plugin_class_name, std::string(kPluginActivityMethod), {hostActivity});
  if (!handOver) reportError("activity hand-over: " + handOver.error().message);
}

void ModInstaller::InstallWorld(std::string WorldWithExtention) {
  startRoutine(InstallWorldRoutine(std::move(WorldWithExtention)));
}

void ModInstaller::ShowNativeToastMessage(std::string message) {
  if (!plugin) return;
  auto* java = bridge();
  if (!java) return;
  const auto shown = java->call(plugin, "Toast", {std::move(message)});
  if (!shown) reportError("Toast: " + shown.error().message);
}

std::string ModInstaller::GetFileLocationFromStreamingAssetsFolder(const platform::Storage& storage,
                                                                   std::string_view name) {
  return engine::joinPath(storage.packedAssetsFolder(), name);
}

// The name is taken by value because the coroutine outlives the call that started it; a reference
// could dangle after the wait.
engine::Routine ModInstaller::InstallWorldRoutine(std::string WorldWithExtention) {
  auto* http = runtime().services().find<platform::HttpClient>();
  auto* files = storage();
  if (!http || !files) {
    // A missing storage was already reported by its own lookup, so only the HTTP client is
    // reported here.
    if (!http) reportError("no HTTP client");
    co_return;
  }

  const std::string source = GetFileLocationFromStreamingAssetsFolder(*files, WorldWithExtention);
  // Owned by the coroutine's frame, so the request lives through the wait and is released when the
  // routine ends or is stopped.
  const std::unique_ptr<platform::HttpRequest> request = http->get(source);
  co_await engine::waitFor(*request);

  // Only a successful read may replace the copy: a failed one would overwrite a good mod with an
  // error body (or nothing) and hand that to the plugin as if it were installed.
  const auto* bytes = request->body();
  if (request->result() != platform::HttpResult::Success || !bytes) {
    // Builds the reason from the result's name, then the request's error text if there is one,
    // then "no body" for a success that carried no bytes.
    std::string reason = platform::httpResultName(request->result());
    if (!request->error().empty()) reason += ": " + request->error();
    if (request->result() == platform::HttpResult::Success) reason += ": no body";
    reportError("cannot read " + source + ": " + reason);
    co_return;
  }

  const std::string target = files->dataFolder() + "/" + WorldWithExtention;
  // The write comes before the plugin call because the plugin receives only the path, and a failed
  // write must not be announced as a mod to install.
  if (auto written = files->writeAllBytes(target, *bytes); !written) {
    reportError("cannot write " + target + ": " + written.error().message);
    co_return;
  }

  // The copy already written stays in the data folder when there is no plugin to tell.
  if (!plugin) co_return;
  auto* java = bridge();
  if (!java) co_return;
  const auto installed = java->call(plugin, "InstallMod", {target});
  if (!installed) reportError("InstallMod: " + installed.error().message);
}

}  // namespace guide
