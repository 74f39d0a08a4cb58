#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>

#include "cli/commands.h"
#include "cli/completion.h"
#include "cli/version.h"
#include "engine/closest_name.h"
#include "monkey/monkey.h"
#include "world/device_profiles.h"
#include "world/printable.h"

namespace {

// The network of `run` and `preview`: the simulated one, or the real one through curl.
void addNetworkOptions(CLI::App& command, cli::NetworkOptions& network) {
  command.add_option("--network", network.network,
                     "simulated (default: answers by the script's settings) or real (HTTP through "
                     "curl, in real time)");
  command.add_option("--time-service", network.timeService,
                     "with --network real: the URL the time service's requests go to (default: "
                     "$COMPANION_TIME_SERVICE, else the app's own)");
  command.add_option("--probe", network.probe,
                     "with --network real: the URL the connectivity probe's requests go to "
                     "(default: $COMPANION_PROBE, else the app's own)");
}

// A seed is 64 bits written in decimal digits: a sign, or a number past the largest, would
// otherwise wrap around to another seed.
CLI::Validator seedNumber() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        std::uint64_t value = 0;
        const char* end = text.data() + text.size();
        const auto read = std::from_chars(text.data(), end, value);
        if (!text.empty() && read.ec == std::errc() && read.ptr == end) return {};
        return "a seed is a whole number from 0 to " +
               std::to_string(std::numeric_limits<std::uint64_t>::max()) + ", not \"" + text + "\"";
      },
      "SEED");
}

// The device profile whose screen a run is on.
void addDeviceOption(CLI::App& command, std::string& device) {
  command
      .add_option("--device", device,
                  "run on this device's screen (companion devices lists them; default: " +
                      std::string(cli::deviceProfiles().front().name) + ")")
      ->type_name("DEVICE")
      ->check(CLI::Validator(
          [](std::string& name) -> std::string {
            auto profile = cli::deviceProfile(name);
            return profile ? std::string() : profile.error().message;
          },
          ""));
}

template <class Seed>
void addSeedOption(CLI::App& command, Seed& seed, const std::string& description) {
  command.add_option("--seed", seed, description)->check(seedNumber());
}

// The names of the options' values, which --help shows and the completion follows
// (cli/completion.h): the same name for an option of the same name in every subcommand.
void nameValues(CLI::App& app) {
  const std::pair<const char*, const char*> names[] = {
      {"data", "DIR"},
      {"content", "DIR"},
      {"shots", "DIR"},
      {"out", "DIR"},
      {"record", "FILE"},
      {"trace", "FILE"},
      {"network", "simulated|real"},
      {"only", "KIND[,KIND...]"},
      {"time-service", "URL"},
      {"probe", "URL"},
      {"seconds", "SECONDS"},
      {"scene", "SCENE"},
      {"shell", "SHELL"},
  };
  for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
    for (CLI::Option* option : command->get_options([](CLI::Option*) { return true; })) {
      for (const auto& [name, value] : names) {
        if (option->check_lname(name) || option->get_name(true) == name) option->type_name(value);
      }
    }
  }
}

// The first word of the command line that is no option names the subcommand; when it names none,
// the message that says so, with the closest name and the list (the command line's own parser
// would only say that a subcommand is required).
std::optional<std::string> unknownSubcommand(CLI::App& app, int argc, char** argv) {
  std::vector<std::string> names;
  for (const CLI::App* command : app.get_subcommands([](CLI::App*) { return true; }))
    names.push_back(command->get_name());
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word.starts_with("-")) continue;
    if (std::find(names.begin(), names.end(), word) != names.end()) return std::nullopt;
    std::string known;
    for (const auto& name : names)
      known += (known.empty() ? "" : ", ") + name;
    return "companion: unknown subcommand \"" + word + "\"" + engine::didYouMean(word, names) +
           "\nthe subcommands: " + known;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  // Curl is set up by the real network's client when one is made: most runs never use it.
  std::signal(SIGPIPE, SIG_IGN);
  // A write past the file-size limit (ulimit -f) then fails with EFBIG and is reported like any
  // failed write, instead of ending the process with its trace unwritten.
  std::signal(SIGXFSZ, SIG_IGN);

  // Named as the user types it, whatever path ran it: the completion registers that name.
  CLI::App app{"companion: runs the companion app on a simulated device", "companion"};
  app.require_subcommand(1);
  app.set_version_flag("--version", cli::versionText(), "print the version and the commit");
  // The parser's errors quote the command line's words.
  app.failure_message([](const CLI::App* failed, const CLI::Error& e) {
    return cli::printable(CLI::FailureMessage::simple(failed, e), cli::LineBreaks::Keep);
  });
  cli::RunOptions run;
  auto* runCommand =
      app.add_subcommand("run", "run the app headless on virtual time, print the trace");
  const std::string road = "scenario script (default: " + cli::typicalRoadFile() +
                           ", read at run time; the copy built in when that file is missing)";
  runCommand->add_option("script", run.script, road)->check(CLI::ExistingFile);
  runCommand->add_option("--data", run.data, "the device's data folder, kept between runs");
  runCommand->add_flag("--editor", run.editor, "run as in the development editor");
  runCommand->add_flag("--java", run.java,
                       "run the Android side in a JVM, over Java stand-ins of its classes");
  runCommand->add_option("--shots", run.shots, "write a PNG of the screen per shot and scene");
  runCommand->add_option("--content", run.content, "the app's content folder");
  addSeedOption(*runCommand, run.seed, "replay the random draws of the run with this seed");
  runCommand->add_flag("--json", run.json, "the trace as one JSON object per line");
  runCommand->add_option("--only", run.only, "the trace kinds to write: KIND[,KIND...]");
  addNetworkOptions(*runCommand, run.network);
  addDeviceOption(*runCommand, run.device);

  cli::PreviewOptions preview;
  auto* previewCommand = app.add_subcommand("preview", "open the app in a phone-shaped window");
  previewCommand->add_option("script", preview.script, "a script whose settings set up the world")
      ->check(CLI::ExistingFile);
  previewCommand->add_option("--data", preview.data, "the device's data folder, kept between runs");
  previewCommand->add_option("--content", preview.content, "the app's content folder");
  previewCommand->add_option("--seconds", preview.seconds, "close after this many seconds");
  addSeedOption(*previewCommand, preview.seed, "replay the random draws with this seed");
  previewCommand->add_option("--record", preview.record,
                             "where the R key writes its recording (default: recording.txt)");
  previewCommand->add_option("--shots", preview.shots,
                             "where the S key saves screenshots (default: the current folder)");
  addNetworkOptions(*previewCommand, preview.network);
  addDeviceOption(*previewCommand, preview.device);
  previewCommand->add_flag("--watch", preview.watch,
                           "reload the content when one of its files changes");

  cli::MonkeyOptions monkey;
  auto* monkeyCommand = app.add_subcommand(
      "monkey", "play random events on the app until an invariant breaks; print its road");
  addSeedOption(*monkeyCommand, monkey.seed, "the seed of the events (default 1)");
  auto* events =
      monkeyCommand->add_option("--events", monkey.events, "how many events (default 10000)")
          ->check(CLI::Range(0LL, 1000000000LL));
  // One length of the run: given both, neither would be what was asked for.
  monkeyCommand
      ->add_option("--hours", monkey.appHours,
                   "play until this many hours of app time have passed, instead")
      ->check(CLI::Range(0.0, 10000.0))
      ->excludes(events);
  monkeyCommand->add_option("--data", monkey.data, "the device's data folder, kept between runs");
  monkeyCommand->add_option("--content", monkey.content, "the app's content folder");
  monkeyCommand->add_option("--trace", monkey.trace, "write the trace to this file");
  cli::ContentOptions content;
  auto* checkCommand = app.add_subcommand(
      "check", "check the app's content before it runs: scenes, pictures, assets, the road");
  checkCommand->add_option("--content", content.content, "the app's content folder");
  auto* scenesCommand = app.add_subcommand("scenes", "list the scenes of the app's content");
  scenesCommand->add_option("--content", content.content, "the app's content folder");
  auto* objectsCommand =
      app.add_subcommand("objects", "print a scene's objects, components, fields and bindings");
  objectsCommand->add_option("scene", content.scene, "the scene's name")->required();
  objectsCommand->add_option("--content", content.content, "the app's content folder");
  cli::StoreShotsOptions storeShots;
  auto* storeShotsCommand = app.add_subcommand(
      "store-shots", "write the store listing's screenshots of a road on every device profile");
  storeShotsCommand
      ->add_option("script", storeShots.script,
                   "the road to shoot (default: the typical road, as run takes it)")
      ->check(CLI::ExistingFile);
  storeShotsCommand->add_option("--out", storeShots.out, "the folder of the sets, one per device")
      ->required();
  storeShotsCommand->add_option("--content", storeShots.content, "the app's content folder");
  addSeedOption(*storeShotsCommand, storeShots.seed,
                "the seed of the random draws, the same on every device");
  auto* devicesCommand = app.add_subcommand(
      "devices", "list the device profiles: screen size, density and safe-area insets");

  std::string shell;
  auto* completionCommand =
      app.add_subcommand("completion", "print the shell's completion of this command line (bash)");
  completionCommand->add_option("shell", shell, "the shell: bash")
      ->required()
      ->check(CLI::Validator(
          [](std::string& name) -> std::string {
            return name == "bash" ? std::string() : "no completion for \"" + name + "\": only bash";
          },
          ""));
  nameValues(app);

  if (const auto unknown = unknownSubcommand(app, argc, argv)) {
    std::cerr << cli::printable(*unknown, cli::LineBreaks::Keep) << "\n";
    return 2;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version end well; a bad command line is a usage error, as a bad script is.
    app.exit(e);
    return e.get_exit_code() == 0 ? 0 : 2;
  }
  int code = 0;
  if (*runCommand) code = cli::runCommand(run);
  if (*previewCommand) code = cli::previewCommand(preview);
  if (*monkeyCommand) code = cli::monkeyCommand(monkey);
  if (*checkCommand) code = cli::checkCommand(content);
  if (*scenesCommand) code = cli::scenesCommand(content);
  if (*objectsCommand) code = cli::objectsCommand(content);
  if (*devicesCommand) code = cli::devicesCommand();
  if (*storeShotsCommand) code = cli::storeShotsCommand(storeShots);
  if (*completionCommand) std::cout << cli::bashCompletion(app);
  return code;
}
