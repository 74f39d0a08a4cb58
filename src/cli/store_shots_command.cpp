// `store-shots`: the store listing's screenshots of a road on every device profile.
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "cli/commands.h"
#include "cli/preview_module.h"
#include "cli/shot_files.h"
#include "cli/stop_signals.h"
#include "host/desktop_device.h"
#include "preview/layout_check.h"
#include "preview/screenshotter.h"
#include "preview/shot_writer.h"
#include "preview/store_fit.h"
#include "render/resources.h"
#include "world/content_check.h"
#include "world/device_profiles.h"
#include "world/extras_feed.h"
#include "world/printable.h"
#include "world/runner.h"
#include "world/script.h"
#include "world/script_file.h"
#include "world/world.h"

namespace cli {

namespace {

namespace fs = std::filesystem;

// The store takes this many screenshots of each device type.
constexpr int kFewestShots = 2;
// A count outside these limits is reported but does not change the exit code.
constexpr int kMostShots = 8;

// The road to shoot: the script given, or the typical road; nothing, its errors on standard
// error, when it cannot be read, or when it sets a screen of its own.
std::optional<Script> road(const std::string& given) {
  std::string file = given;
  // The typical road's file goes before the built-in text when it exists. `file` stays empty only
  // for the built-in one, which the code below uses to choose what to read and how to name it in
  // messages.
  if (file.empty() && fs::exists(typicalRoadFile())) file = typicalRoadFile();
  std::string text = typicalRoadScript();
  if (!file.empty()) {
    auto read = readScriptFile(file);
    if (!read) {
      std::cerr << "companion: " << printable(read.error().message) << "\n";
      return std::nullopt;
    }
    text = std::move(read).value();
  }
  auto script = parseScript(text, file.empty() ? "typical-road.txt (built in)" : file);
  if (!script) {
    for (const auto& error : script.error())
      std::cerr << printable(error) << "\n";
    return std::nullopt;
  }
  // The loop runs to the end before refusing, so every screen command is reported at once.
  bool ownScreen = false;
  for (const auto& c : script->commands) {
    if (c.verb != Verb::Screen) continue;
    std::cerr << printable(script->file) << ":" << c.line
              << ": screen sets the screen, and store-shots shoots on every device: drop it\n";
    ownScreen = true;
  }
  if (ownScreen) return std::nullopt;
  return std::move(script).value();
}

// Removes the shots of an earlier run from a device's folder: a shorter road would leave some.
void clearOldShots(const fs::path& folder) {
  // With an error code a folder that cannot be read gives no entries instead of throwing, and a
  // file that cannot be removed is left.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    // Matches the names shotFileName() makes, such as 003-scene-Menu.png: three digits, a dash, at
    // least one more character and .png. Other pictures in the folder stay.
    const bool shot = name.size() > 8 && std::isdigit(static_cast<unsigned char>(name[0])) &&
                      std::isdigit(static_cast<unsigned char>(name[1])) &&
                      std::isdigit(static_cast<unsigned char>(name[2])) && name[3] == '-' &&
                      entry.path().extension() == ".png";
    if (shot) fs::remove(entry.path(), ec);
  }
}

// One device's set: its shots, fitted for the store, and what its layout check found.
struct DeviceShots {
  // Counts the shots and numbers their files, from 1.
  int count = 0;
  // A set, so that a problem seen in several shots of the same scene is told once.
  std::set<std::string> problems;
};

}  // namespace

// Returns 2 when the road or the output folder cannot be used, and 1 when the content, the font or
// a layout fails or something throws. A failed run gives the runner's own code. The road is read
// first, so a bad script leaves no folders behind.
int storeShotsHere(const StoreShotsOptions& options) {
  const std::optional<Script> script = road(options.script);
  if (!script) return 2;
  const fs::path out = absoluteFolder(options.out);
  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) {
    std::cerr << "companion: cannot make " << printable(out.string()) << ": " << ec.message()
              << "\n";
    return 2;
  }
  const fs::path content = contentFolder(options.content);
  const std::shared_ptr<AppScenes> scenes = contentHolds(content);
  if (!scenes) return 1;
  auto font = render::Font::fromFile(content / render::kFontFile);
  if (!font) {
    std::cerr << "companion: " << printable(font.error().message) << "\n";
    return 1;
  }
  // One seed for every device: the same colours in every set.
  const std::uint64_t seed = seedOrFresh(options.seed);
  // Printed so that a later run can be given the same seed.
  std::cout << "store-shots: seed " << seed << ", " << printable(script->file) << "\n";

  try {
    // Outlives every world made in the loop, since each holds a pointer to its note of the signal.
    const StopSignals signals;
    // Made at the first shot and then kept for all the devices, which is why each shot sets its
    // size again.
    std::unique_ptr<preview::Screenshotter> shooter;
    preview::ShotWriter writer;
    preview::Pixels fitted;
    int code = 0;
    for (const DeviceProfile& profile : deviceProfiles()) {
      const fs::path folder = out / std::string(profile.name);
      // This overload throws on failure, and the catch at the end turns that into 1.
      fs::create_directories(folder);
      clearOldShots(folder);
      WorldOptions o;
      o.content = content;
      o.scenes = scenes;
      o.seed = seed;
      o.stopSignal = signals.received();
      // A new world for each device, so that no state of the app is carried from one set to the
      // next.
      World world(o);
      useDevice(std::string(profile.name), world);
      const preview::StoreFit fit = preview::storeFit(profile.width, profile.height);
      std::ostringstream trace;
      std::ostringstream errors;
      Runner runner(world, trace, errors);
      DeviceShots shots;
      // Built on this device's world at its first shot, and let go after the run.
      std::unique_ptr<ExtrasFeed> feed;
      // Holds this pass's locals by reference, so the runner must not be used beyond the pass.
      runner.setShotHook([&](World& w, const std::string& name) {
        engine::Runtime* runtime = w.runtime();
        if (!runtime) return;
        if (!feed) feed = std::make_unique<ExtrasFeed>(w);
        if (!shooter) {
          shooter =
              std::make_unique<preview::Screenshotter>(content, profile.width, profile.height);
        }
        shooter->resize(profile.width, profile.height);
        preview::fitForStore(shooter->render(*runtime, feed->current()), fit, fitted);
        writer.write(fitted, folder / shotFileName(++shots.count, name));
        // The layout is checked at the device's own size and safe area, not at the size fitted for
        // the store.
        const preview::CheckedScreen screen{profile.width, profile.height, profile.safeArea()};
        for (const auto& problem : preview::layoutProblems(*runtime, screen, *font))
          shots.problems.insert(runtime->activeSceneName() + ": " + problem);
      });
      const int ran = runner.run(*script);
      // Comes before the run's result is looked at, so a failed run also finishes the shots it had
      // begun.
      writer.finish();
      feed.reset();
      if (ran != 0) {
        std::cerr << "store-shots: " << profile.name << ": "
                  << printable(errors.str(), LineBreaks::Keep);
        // The first failure decides the exit code: a 2 from one device is not replaced by a later
        // 1.
        code = code ? code : ran;
        // A code above 128 means a signal ended the run, 130 for SIGINT (128 + 2), so the
        // remaining devices are dropped. After any other failure the next device still gets its
        // turn.
        if (ran > 128) return ran;
        continue;
      }
      std::cout << profile.name << " (" << formFactorName(profile.formFactor)
                << "): " << shots.count << (shots.count == 1 ? " shot, " : " shots, ")
                << preview::describeFit(profile.width, profile.height, fit) << ", in "
                << printable(folder.string()) << "\n";
      if (shots.count < kFewestShots || shots.count > kMostShots) {
        std::cerr << "store-shots: " << profile.name << ": the store takes " << kFewestShots
                  << " to " << kMostShots << " shots of a device type, and the road made "
                  << shots.count << ": choose among them\n";
      }
      for (const auto& problem : shots.problems)
        std::cerr << "store-shots: " << profile.name << ": " << printable(problem) << "\n";
      // The set is written all the same; a layout problem only makes the code 1 when no earlier
      // device failed.
      if (!shots.problems.empty()) code = code ? code : 1;
    }
    if (code == 1)
      std::cerr << "store-shots: the layout does not hold or the road failed; the shots written "
                   "are as it looked\n";
    return code;
  } catch (const std::exception& e) {
    std::cerr << "companion: " << printable(e.what()) << "\n";
    return 1;
  }
}

}  // namespace cli
