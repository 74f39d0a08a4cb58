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
  command.add_option("--ca-file", network.caFile,
                     "with --network real: a file of PEM certificates to trust instead of the "
                     "system's, e.g. a test server's own");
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

// Curl is set up by the real network's client when one is made: most runs never use it. Two
// signals would end a run with its trace unwritten; their failures are reported instead.
void ignoreSignalsThatEndARun() {
  std::signal(SIGPIPE, SIG_IGN);
  // A write past the file-size limit (ulimit -f) then fails with EFBIG and is reported like any
  // failed write.
  std::signal(SIGXFSZ, SIG_IGN);
}

// The commands of the command line, and what each was given.
struct CommandLine {
  cli::RunOptions run;
  cli::PreviewOptions preview;
  cli::MonkeyOptions monkey;
  cli::ContentOptions content;
  cli::StoreShotsOptions storeShots;
  std::string shell;
  CLI::App* runCommand = nullptr;
  CLI::App* previewCommand = nullptr;
  CLI::App* monkeyCommand = nullptr;
  CLI::App* checkCommand = nullptr;
  CLI::App* scenesCommand = nullptr;
  CLI::App* objectsCommand = nullptr;
  CLI::App* storeShotsCommand = nullptr;
  CLI::App* devicesCommand = nullptr;
  CLI::App* completionCommand = nullptr;
};

void addRunCommand(CLI::App& app, CommandLine& line) {
  cli::RunOptions& run = line.run;
  auto* command =
      app.add_subcommand("run", "run the app headless on virtual time, print the trace");
  const std::string road = "scenario script (default: " + cli::typicalRoadFile() +
                           ", read at run time; the copy built in when that file is missing)";
  command->add_option("script", run.script, road)->check(CLI::ExistingFile);
  command->add_option("--data", run.data, "the device's data folder, kept between runs");
  command->add_flag("--editor", run.editor, "run as in the development editor");
  command->add_flag("--java", run.java,
                    "run the Android side in a JVM, over Java stand-ins of its classes");
  command->add_option("--shots", run.shots, "write a PNG of the screen per shot and scene");
  command->add_option("--content", run.content, "the app's content folder");
  addSeedOption(*command, run.seed, "replay the random draws of the run with this seed");
  command->add_flag("--json", run.json, "the trace as one JSON object per line");
  command->add_option("--only", run.only, "the trace kinds to write: KIND[,KIND...]");
  addNetworkOptions(*command, run.network);
  addDeviceOption(*command, run.device);
  line.runCommand = command;
}

void addPreviewCommand(CLI::App& app, CommandLine& line) {
  cli::PreviewOptions& preview = line.preview;
  auto* command = app.add_subcommand("preview", "open the app in a phone-shaped window");
  command->add_option("script", preview.script, "a script whose settings set up the world")
      ->check(CLI::ExistingFile);
  command->add_option("--data", preview.data, "the device's data folder, kept between runs");
  command->add_option("--content", preview.content, "the app's content folder");
  command->add_option("--seconds", preview.seconds, "close after this many seconds");
  addSeedOption(*command, preview.seed, "replay the random draws with this seed");
  command->add_option("--record", preview.record,
                      "where the R key writes its recording (default: recording.txt)");
  command->add_option("--shots", preview.shots,
                      "where the S key saves screenshots (default: the current folder)");
  addNetworkOptions(*command, preview.network);
  addDeviceOption(*command, preview.device);
  command->add_flag("--watch", preview.watch, "reload the content when one of its files changes");
  line.previewCommand = command;
}

void addMonkeyCommand(CLI::App& app, CommandLine& line) {
  cli::MonkeyOptions& monkey = line.monkey;
  auto* command = app.add_subcommand(
      "monkey", "play random events on the app until an invariant breaks; print its road");
  addSeedOption(*command, monkey.seed, "the seed of the events (default 1)");
  auto* events = command->add_option("--events", monkey.events, "how many events (default 10000)")
                     ->check(CLI::Range(0LL, 1000000000LL));
  // One length of the run: given both, neither would be what was asked for.
  command
      ->add_option("--hours", monkey.appHours,
                   "play until this many hours of app time have passed, instead")
      ->check(CLI::Range(0.0, 10000.0))
      ->excludes(events);
  command->add_option("--data", monkey.data, "the device's data folder, kept between runs");
  command->add_option("--content", monkey.content, "the app's content folder");
  command->add_option("--trace", monkey.trace, "write the trace to this file");
  line.monkeyCommand = command;
}

// The commands that look at the app's content without running it: check, scenes and objects.
void addContentCommands(CLI::App& app, CommandLine& line) {
  cli::ContentOptions& content = line.content;
  line.checkCommand = app.add_subcommand(
      "check", "check the app's content before it runs: scenes, pictures, assets, the road");
  line.checkCommand->add_option("--content", content.content, "the app's content folder");
  line.scenesCommand = app.add_subcommand("scenes", "list the scenes of the app's content");
  line.scenesCommand->add_option("--content", content.content, "the app's content folder");
  line.objectsCommand =
      app.add_subcommand("objects", "print a scene's objects, components, fields and bindings");
  line.objectsCommand->add_option("scene", content.scene, "the scene's name")->required();
  line.objectsCommand->add_option("--content", content.content, "the app's content folder");
}

// The commands for the store's listing and the shell: store-shots, devices and completion.
void addToolCommands(CLI::App& app, CommandLine& line) {
  cli::StoreShotsOptions& storeShots = line.storeShots;
  line.storeShotsCommand = app.add_subcommand(
      "store-shots", "write the store listing's screenshots of a road on every device profile");
  line.storeShotsCommand
      ->add_option("script", storeShots.script,
                   "the road to shoot (default: the typical road, as run takes it)")
      ->check(CLI::ExistingFile);
  line.storeShotsCommand
      ->add_option("--out", storeShots.out, "the folder of the sets, one per device")
      ->required();
  line.storeShotsCommand->add_option("--content", storeShots.content, "the app's content folder");
  addSeedOption(*line.storeShotsCommand, storeShots.seed,
                "the seed of the random draws, the same on every device");
  line.devicesCommand = app.add_subcommand(
      "devices", "list the device profiles: screen size, density and safe-area insets");
  line.completionCommand =
      app.add_subcommand("completion", "print the shell's completion of this command line (bash)");
  line.completionCommand->add_option("shell", line.shell, "the shell: bash")
      ->required()
      ->check(CLI::Validator(
          [](std::string& name) -> std::string {
            return name == "bash" ? std::string() : "no completion for \"" + name + "\": only bash";
          },
          ""));
}

// Runs the command the line chose; its exit code.
int runChosenCommand(const CLI::App& app, const CommandLine& line) {
  int code = 0;
  if (*line.runCommand) code = cli::runCommand(line.run);
  if (*line.previewCommand) code = cli::previewCommand(line.preview);
  if (*line.monkeyCommand) code = cli::monkeyCommand(line.monkey);
  if (*line.checkCommand) code = cli::checkCommand(line.content);
  if (*line.scenesCommand) code = cli::scenesCommand(line.content);
  if (*line.objectsCommand) code = cli::objectsCommand(line.content);
  if (*line.devicesCommand) code = cli::devicesCommand();
  if (*line.completionCommand) std::cout << cli::bashCompletion(app);
  if (*line.storeShotsCommand) code = cli::storeShotsCommand(line.storeShots);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  ignoreSignalsThatEndARun();
  // Named as the user types it, whatever path ran it: the completion registers that name.
  CLI::App app{"companion: runs the companion app on a simulated device", "companion"};
  app.require_subcommand(1);
  app.set_version_flag("--version", cli::versionText(), "print the version and the commit");
  // The parser's errors quote the command line's words.
  app.failure_message([](const CLI::App* failed, const CLI::Error& e) {
    return cli::printable(CLI::FailureMessage::simple(failed, e), cli::LineBreaks::Keep);
  });
  CommandLine line;
  addRunCommand(app, line);
  addPreviewCommand(app, line);
  addMonkeyCommand(app, line);
  addContentCommands(app, line);
  addToolCommands(app, line);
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
  return runChosenCommand(app, line);
}
