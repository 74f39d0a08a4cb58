#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/expected.h"
#include "host/curl_http_client.h"
#include "world/network_choice.h"

namespace cli {

struct AppScenes;
struct Script;
struct WorldOptions;
class World;

struct RunOptions {
  std::string script;
  std::string data;
  std::string content;
  std::string shots;
  bool editor = false;
  // The random generator's seed; a fresh one is drawn when none is given.
  std::optional<std::uint64_t> seed;
  // The Android side in a JVM: the JNI bridge over Java stand-ins of Android's classes.
  bool java = false;
  bool json = false;
  // The trace kinds to write, separated by commas; every kind when empty.
  std::string only;
  NetworkOptions network;
  // The device profile whose screen the run is on (world/device_profiles.h); empty for the
  // default screen, or the script's own.
  std::string device;
};

struct PreviewOptions {
  std::string script;
  std::string data;
  std::string content;
  double seconds = 0;  // 0: until the window is closed
  std::optional<std::uint64_t> seed;
  // Where the R key writes a recording and the S key saves screenshots; empty for the defaults.
  std::string record;
  std::string shots;
  NetworkOptions network;
  std::string device;  // as RunOptions::device
  // Reload the content when one of its files changes.
  bool watch = false;
};

struct StoreShotsOptions {
  std::string script;  // the road; the typical road when empty
  std::string out;
  std::string content;
  std::optional<std::uint64_t> seed;
};

struct ContentOptions {
  std::string content;
  std::string scene;  // `objects` only
};

// `check`: the content's problems, one a line on standard output; 1 when there is any.
int checkCommand(const ContentOptions& options);
// `scenes`: the scenes of the content, the manifest's first one marked.
int scenesCommand(const ContentOptions& options);
// `objects SCENE`: the scene's object tree with its elements, components, fields and bindings.
int objectsCommand(const ContentOptions& options);
// `devices`: the device profiles that --device names.
int devicesCommand();

// The default content folder: the one installed beside the source tree.
std::string defaultContentFolder();
// The script `run` reads when given none: the typical road's file beside the source tree. When
// that file is missing, the copy built into the program runs instead.
std::string typicalRoadFile();

// A folder given on the command line, made absolute against the working directory of the start
// (empty stays empty): the app hands paths inside its folders to the plugin, and knows a packed
// asset by its absolute path.
std::string absoluteFolder(const std::string& folder);
// The seed given, or a fresh one, so that every new device draws its own first-start colours.
std::uint64_t seedOrFresh(const std::optional<std::uint64_t>& seed);
// The content folder given (made absolute), or the default one when empty.
std::filesystem::path contentFolder(const std::string& given);
// The scenes of the content folder when it passes the content check, for the world to run; null,
// with the problems printed on standard error, when not.
std::shared_ptr<AppScenes> contentHolds(const std::filesystem::path& content);

// Whether `data` can be the device's data folder (absent, or a folder); says why not on stderr.
bool usableDataFolder(const std::string& data);
// Whether the script can run on the device given (none, or a profile while the script sets no
// screen of its own); says why not on stderr.
bool usableDevice(const std::string& device, const Script& script);
// Puts the world on the device's screen, when one is given.
void useDevice(const std::string& device, World& world);
int runCommand(const RunOptions& options);

class Runner;

// The screenshots of a run, written in the background while it goes on.
class Shots {
 public:
  virtual ~Shots() = default;
  // Waits for the last file. Throws std::runtime_error when a file could not be written.
  virtual void finish() = 0;
};

// Makes the runner write a PNG into `folder` per `shot NAME` and per scene change. The reason
// when screenshots cannot be made (no renderer in this build, or a bad folder).
engine::Expected<std::unique_ptr<Shots>> installShots(Runner& runner, const std::string& folder);
int previewCommand(const PreviewOptions& options);
// `store-shots [SCRIPT] --out DIR`: the store listing's screenshots of a road on every device
// profile, each set in a folder of its own, at sizes the store takes; the layout is checked on
// each screen shot. 1 when the road fails or the layout does not hold somewhere.
int storeShotsCommand(const StoreShotsOptions& options);

// The real network's client for the device of a run on it: curl, from its module beside the
// binary (loaded at the first call, so that a run on the simulated network loads no curl), behind
// the choice's address overrides. The reason when the module cannot be loaded.
engine::Expected<host::RealHttpFactory> realNetwork(const NetworkChoice& choice);
// Puts the world to be made on that network: false, with the reason on standard error, when its
// module cannot be loaded.
bool putOnRealNetwork(const NetworkChoice& choice, WorldOptions& world);

}  // namespace cli
