#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "cli/commands.h"
#include "cli/stop_signals.h"
#include "host/desktop_device.h"
#include "host/sim_ad_sdk.h"
#include "world/back_key.h"
#include "world/extras_feed.h"
#include "world/printable.h"
#include "world/runner.h"
#include "world/script_file.h"
#include "world/world.h"

#include "cli/preview_module.h"
#include "cli/preview_session.h"
#include "cli/shot_files.h"
#include "preview/screenshotter.h"
#include "preview/shot_writer.h"
#include "preview/window.h"

// The renderer's module (preview_module.h). Its commands have names and linkage of their own: the
// binary's installShots and previewCommand, which load this module, must not stand in for them.
namespace cli {

namespace {

class BackgroundShots : public Shots {
 public:
  void finish() override { writer->finish(); }
  std::shared_ptr<preview::ShotWriter> writer = std::make_shared<preview::ShotWriter>();
};

engine::Expected<std::unique_ptr<Shots>> installShotsHere(Runner& runner,
                                                          const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return engine::Unexpected{engine::Error{"cannot make " + folder + ": " + ec.message()}};
  auto shots = std::make_unique<BackgroundShots>();
  std::shared_ptr<preview::ShotWriter> writer = shots->writer;
  auto count = std::make_shared<int>(0);
  // Made with the first shot, when the world's journal has the run's listeners.
  std::shared_ptr<ExtrasFeed> feed;
  std::shared_ptr<preview::Screenshotter> shooter;
  runner.setShotHook(
      [folder, count, shooter, writer, feed](World& world, const std::string& name) mutable {
        engine::Runtime* runtime = world.runtime();
        if (!runtime) return;
        const auto& screen = world.device().screen();
        if (!feed) feed = std::make_shared<ExtrasFeed>(world);
        if (!shooter) {
          shooter = std::make_shared<preview::Screenshotter>(world.content(), screen.width(),
                                                             screen.height());
        }
        if (shooter->width() != screen.width() || shooter->height() != screen.height()) {
          shooter->resize(screen.width(), screen.height());
        }
        const auto file = std::filesystem::path(folder) / preview::shotFileName(++*count, name);
        writer->write(shooter->render(*runtime, feed->current()), file);
        world.journal().record("shot", file.string());
      });
  return std::unique_ptr<Shots>(std::move(shots));
}

// The script's settings of the world (none without a script); nothing, its errors on standard
// error, when it cannot be read or has a setting that the network of the run cannot take.
std::optional<Script> previewSettings(const PreviewOptions& options, const NetworkChoice& network) {
  Script settings;
  if (options.script.empty()) return settings;
  auto text = readScriptFile(options.script);
  if (!text) {
    std::cerr << "companion: " << printable(text.error().message) << "\n";
    return std::nullopt;
  }
  const auto script = parseScript(*text, options.script);
  if (!script) {
    for (const auto& error : script.error())
      std::cerr << printable(error) << "\n";
    return std::nullopt;
  }
  if (network.real) {
    const engine::Errors refused = simulatedNetworkSettings(*script);
    for (const auto& error : refused)
      std::cerr << printable(error) << "\n";
    if (!refused.empty()) return std::nullopt;
  }
  // Only the world's settings are taken from the script; the user does the rest.
  settings.file = script->file;
  for (const auto& c : script->commands) {
    if (isSetting(c.verb)) settings.commands.push_back(c);
  }
  return settings;
}

int previewCommandHere(const PreviewOptions& options) {
  const auto network = chooseNetwork(options.network);
  if (!network) {
    std::cerr << "companion: " << printable(network.error().message) << "\n";
    return 2;
  }
  const auto settings = previewSettings(options, *network);
  if (!settings) return 2;
  if (!usableDevice(options.device, *settings)) return 2;
  if (!usableDataFolder(options.data)) return 2;
  WorldOptions o;
  o.content = contentFolder(options.content);
  o.scenes = contentHolds(o.content);
  if (!o.scenes) return 1;
  o.data = absoluteFolder(options.data);
  o.seed = seedOrFresh(options.seed);
  PreviewSessionOptions session;
  session.seconds = options.seconds;
  if (!options.record.empty()) session.recording = options.record;
  if (!options.shots.empty()) session.shots = options.shots;
  if (options.watch) session.watch = PreviewSessionOptions::Watch::Thread;
  for (const auto& c : settings->commands)
    session.settings.push_back(scriptLine(c));
  try {
    if (network->real && !putOnRealNetwork(*network, o)) return 1;
    // Before the window's libraries start: they keep a handler that is there already.
    const StopSignals signals;
    o.stopSignal = signals.received();
    World world(o);
    if (!settings->commands.empty()) {
      std::ostringstream ignored;
      Runner(world, ignored, std::cerr).applySettings(*settings);
    }
    useDevice(options.device, world);
    Trace trace(std::cout, {});
    trace.nameFolder(world.dataFolder(), "<data>");
    trace.nameFolder(world.content(), "<content>");
    const engine::Connection traced =
        world.journal().addListener([&trace](const host::JournalEntry& e) { trace.write(e); });
    recordSeed(world);
    if (auto started = world.start(); !started) {
      std::cerr << "companion: " << printable(started.error().message) << "\n";
      return 1;
    }
    preview::WindowOptions window;
    window.contentDir = o.content;
    window.screenWidth = world.device().screen().width();
    window.screenHeight = world.device().screen().height();
    window.scale = preview::fittingScale(window.screenHeight);
    PreviewSession target(world, session);
    if (options.watch) {
      std::cerr << "preview: watching " << printable(o.content.string())
                << " for changes of its scenes, pictures, assets and fonts\n";
    }
    const int code = preview::runWindow(target, window);
    // On standard error, apart from the trace: how much the window drew.
    std::cerr << "preview: " << target.framesDrawn() << " frames drawn in " << target.elapsed()
              << " s of the app\n";
    world.stop();  // while the trace is still written: a failed save on its way is in it
    target.finishShots();
    if (const int signal = world.stopSignal()) {
      std::cerr << "companion: the preview was stopped by " << signalName(signal)
                << "; the trace is complete to that moment\n";
      return 128 + signal;
    }
    return code;
  } catch (const std::exception& e) {
    std::cerr << "companion: " << printable(e.what()) << "\n";
    return 1;
  }
}

}  // namespace

}  // namespace cli

extern "C" __attribute__((visibility("default"))) const cli::PreviewModule*
companion_preview_module() {
  static constexpr cli::PreviewModule module{&cli::installShotsHere, &cli::previewCommandHere,
                                             &cli::storeShotsHere};
  return &module;
}
