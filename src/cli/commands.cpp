/*
 * Carries out the subcommands that run a script or inspect the content, and holds the helpers that
 * settle folders, seed, device and road for them. A run settles script text, trace kinds, network,
 * data folder and device first, then checks the content, and only then builds a world, fits it out
 * and hands it to a runner. In a run, exit code 2 stands for input or options that cannot be used
 * and 1 for content or surroundings that fail; otherwise the runner's own code is returned.
 */
#include "cli/commands.h"

#include <filesystem>
#include <iostream>
#include <random>

#include "cli/java_stand_ins.h"
#include "cli/stop_signals.h"
#include "engine/closest_name.h"
#include "engine/scene_data.h"
#include "host/folder_assets.h"
#include "world/content_check.h"
#include "world/device_profiles.h"
#include "world/printable.h"
#include "world/runner.h"
#include "world/scene_listing.h"
#include "world/script.h"
#include "world/script_file.h"
#include "world/trace_kinds.h"
#include "world/world.h"

namespace cli {

std::filesystem::path contentFolder(const std::string& given) {
  return std::filesystem::path(given.empty() ? defaultContentFolder() : absoluteFolder(given));
}

namespace {

WorldOptions worldOptions(const RunOptions& options) {
  WorldOptions o;
  o.content = contentFolder(options.content);
  o.data = absoluteFolder(options.data);
  o.editor = options.editor;
  o.seed = seedOrFresh(options.seed);
  return o;
}

// The trace's options from the command line's; the reason when a kind is not one.
engine::Expected<TraceOptions> traceOptions(const RunOptions& options) {
  TraceOptions trace;
  trace.format = options.json ? TraceFormat::Json : TraceFormat::Text;
  std::istringstream kinds(options.only);
  // Empty pieces are dropped, so "a,,b" asks for two kinds and an empty option leaves the set
  // empty. Blanks are not trimmed: in "a, b" the second name looked up is " b".
  for (std::string kind; std::getline(kinds, kind, ',');) {
    if (kind.empty()) continue;
    if (!findTraceKind(kind)) {
      return engine::Unexpected{engine::Error{"--only: no trace line is of the kind \"" + kind +
                                              "\"" + engine::didYouMean(kind, traceKindNames())}};
    }
    trace.only.insert(kind);
  }
  return trace;
}

}  // namespace

std::shared_ptr<AppScenes> contentHolds(const std::filesystem::path& content) {
  // The scenes checked here are the same object that is returned, so a run uses what passed the
  // check. Warnings are printed but do not stop it; a single problem does.
  auto scenes = std::make_shared<AppScenes>(content);
  const engine::Errors problems = checkContent(content, *scenes);
  for (const auto& problem : problems)
    std::cerr << printable(problem) << "\n";
  for (const auto& warning : contentWarnings(scenes->assets))
    std::cerr << "warning: " << printable(warning) << "\n";
  if (problems.empty()) return scenes;
  std::cerr << "companion: the content has " << problems.size()
            << (problems.size() == 1 ? " problem" : " problems") << "; nothing was run\n";
  return nullptr;
}

int checkCommand(const ContentOptions& options) {
  const auto folder = contentFolder(options.content);
  const engine::Errors problems = checkContentAndRoad(folder, typicalRoadFile());
  const engine::Errors warnings = contentWarnings(host::FolderAssets(folder.string()));
  for (const auto& problem : problems)
    std::cout << printable(problem) << "\n";
  for (const auto& warning : warnings)
    std::cout << "warning: " << printable(warning) << "\n";
  if (!problems.empty()) return 1;
  std::cout << printable(folder.string()) << ": no problems";
  if (!warnings.empty()) {
    std::cout << ", " << warnings.size() << (warnings.size() == 1 ? " warning" : " warnings");
  }
  std::cout << "\n";
  return 0;
}

int scenesCommand(const ContentOptions& options) {
  AppScenes scenes(contentFolder(options.content));
  const std::filesystem::path folder = contentFolder(options.content) / "scenes";
  std::error_code ec;
  // The iterator is made only for its error code: a missing or unreadable folder ends here with
  // the system's reason.
  if (std::filesystem::directory_iterator(folder, ec); ec) {
    std::cerr << "companion: cannot read " << printable(folder.string()) << ": " << ec.message()
              << "\n";
    return 1;
  }
  const auto first = scenes.library.firstScene();
  for (const auto& name : scenes.library.sceneNames())
    std::cout << printable(name) << (first && *first == name ? " (first)" : "") << "\n";
  return 0;
}

int objectsCommand(const ContentOptions& options) {
  AppScenes scenes(contentFolder(options.content));
  auto scene = scenes.library.get(options.scene);
  if (!scene) {
    for (const auto& error : scene.error())
      std::cerr << printable(error) << "\n";
    return 1;
  }
  std::ostringstream objects;
  printObjects(**scene, objects);
  std::cout << printable(objects.str(), LineBreaks::Keep);
  return 0;
}

int devicesCommand() {
  std::cout << deviceListing();
  return 0;
}

std::string defaultContentFolder() {
  return COMPANION_CONTENT_DIR;
}

std::string absoluteFolder(const std::string& folder) {
  if (folder.empty()) return folder;
  std::error_code ec;
  const auto absolute = std::filesystem::absolute(folder, ec);
  // Normalising works on the text alone: "/a/b/../c" becomes "/a/c" without following links. When
  // no absolute path can be had, the folder stays as given.
  return ec ? folder : absolute.lexically_normal().string();
}

std::uint64_t seedOrFresh(const std::optional<std::uint64_t>& seed) {
  if (seed) return *seed;
  // random_device yields an unsigned int, so where that has 32 bits a fresh seed stays below 2^32,
  // while a given one may use all 64 bits.
  return std::random_device()();
}

std::string typicalRoadFile() {
  return COMPANION_TYPICAL_ROAD_FILE;
}

bool usableDataFolder(const std::string& data) {
  std::error_code ec;
  // A path whose existence cannot be determined counts as absent here, since exists returns false
  // on an error.
  if (data.empty() || !std::filesystem::exists(data, ec) ||
      std::filesystem::is_directory(data, ec)) {
    return true;
  }
  std::cerr << "companion: the data folder " << printable(data) << " is a file, not a folder\n";
  return false;
}

bool usableDevice(const std::string& device, const Script& script) {
  if (device.empty()) return true;
  if (auto profile = deviceProfile(device); !profile) {
    std::cerr << "companion: --device: " << printable(profile.error().message) << "\n";
    return false;
  }
  // The device fixes the screen, so a script that sets its own is refused instead of one silently
  // overriding the other.
  const engine::Errors refused = screenSettingsBesideDevice(script, device);
  for (const auto& error : refused)
    std::cerr << printable(error) << "\n";
  return refused.empty();
}

void useDevice(const std::string& device, World& world) {
  if (const DeviceProfile* profile = findDeviceProfile(device))
    world.setScreen(profile->width, profile->height, profile->safeArea());
}

int runCommand(const RunOptions& options) {
  // Without a script: the typical road as its file says now, or the built-in copy without one.
  std::string file = options.script;
  std::string text = typicalRoadScript();
  if (!file.empty()) {
    auto read = readScriptFile(file);
    if (!read) {
      std::cerr << "companion: " << printable(read.error().message) << "\n";
      return 2;
    }
    text = std::move(read).value();
  } else {
    // Three outcomes: an error ends the run, a script replaces the built-in text, and an empty
    // result keeps that text, with the file name left empty to mark it.
    auto road = readRoadScript(typicalRoadFile());
    if (!road) {
      std::cerr << "companion: " << road.error().message << "\n";
      return 2;
    }
    if (*road) {
      file = typicalRoadFile();
      text = std::move(**road);
    }
  }
  // Parsed now but judged further down, so a bad trace kind, network or data folder is reported
  // before the script's own errors.
  const auto script = parseScript(text, file.empty() ? "typical-road.txt (built in)" : file);
  const auto trace = traceOptions(options);
  if (!trace) {
    std::cerr << "companion: " << printable(trace.error().message) << "\n";
    return 2;
  }
  const auto network = chooseNetwork(options.network);
  if (!network) {
    std::cerr << "companion: " << printable(network.error().message) << "\n";
    return 2;
  }
  if (!usableDataFolder(options.data)) return 2;
  if (!script) {
    for (const auto& error : script.error())
      std::cerr << printable(error) << "\n";
    return 2;
  }
  // A script that sets up the simulated network contradicts a real one, so each such setting is
  // reported and the run refused.
  if (network->real) {
    const engine::Errors refused = simulatedNetworkSettings(*script);
    for (const auto& error : refused)
      std::cerr << printable(error) << "\n";
    if (!refused.empty()) return 2;
  }
  if (!usableDevice(options.device, *script)) return 2;
  try {
    WorldOptions worldSetup = worldOptions(options);
    worldSetup.scenes = contentHolds(worldSetup.content);
    if (!worldSetup.scenes) return 1;
    // Declared before the world, so it is destroyed after it and the stop signal outlasts the
    // world that was given it.
    const StopSignals signals;
    worldSetup.stopSignal = signals.received();
    if (network->real) {
      if (!putOnRealNetwork(*network, worldSetup)) return 1;
      // Real answers come in real time: the app's time-outs must mean what they mean on a phone.
      worldSetup.paced = true;
    }
    // The setup is moved away here, so its options have to be filled in before this line; the
    // screen and the Java side are added to the finished world, before the runner starts.
    World world(std::move(worldSetup));
    useDevice(options.device, world);
    if (options.java) {
      if (auto java = useJavaStandIns(world); !java) {
        std::cerr << "companion: " << printable(java.error().message) << "\n";
        return 1;
      }
    }
    Runner runner(world, std::cout, std::cerr, *trace);
    std::unique_ptr<Shots> shots;
    if (!options.shots.empty()) {
      auto installed = installShots(runner, absoluteFolder(options.shots));
      if (!installed) {
        std::cerr << "companion: " << printable(installed.error().message) << "\n";
        return 2;
      }
      shots = std::move(installed).value();
    }
    const int code = runner.run(*script);
    // The wait for the pictures comes before the code is returned: a file that could not be
    // written throws, and the command then ends with 1 even if the runner returned 0.
    if (shots) shots->finish();
    return code;
  } catch (const std::exception& e) {
    std::cerr << "companion: " << printable(e.what()) << "\n";
    return 1;
  }
}

}  // namespace cli
