// The whole app on the simulated device, along its typical road, with one of its scenes replaced
// by the input: the first byte picks the scene, the rest is its file. Whatever the scene holds,
// the run ends with a trace or a clear error.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "world/runner.h"
#include "world/script.h"
#include "world/world.h"

namespace {

namespace fs = std::filesystem;

// A copy of the app's scenes beside links to its assets and pictures, made once per run.
struct Content {
  fs::path folder;
  std::vector<std::string> scenes;  // the scene files, sorted
  std::vector<std::string> texts;   // their original texts

  Content() {
    const fs::path source = COMPANION_CONTENT_DIR;
    folder = fs::temp_directory_path() / ("companion-app-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(folder / "scenes");
    fs::create_directory_symlink(source / "assets", folder / "assets");
    fs::create_directory_symlink(source / "pictures", folder / "pictures");
    for (const auto& entry : fs::directory_iterator(source / "scenes")) {
      fs::copy_file(entry.path(), folder / "scenes" / entry.path().filename());
      if (entry.path().filename() != "manifest.json") {
        scenes.push_back(entry.path().filename().string());
      }
    }
    std::sort(scenes.begin(), scenes.end());
    for (const auto& scene : scenes) {
      std::ifstream in(folder / "scenes" / scene, std::ios::binary);
      texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  ~Content() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  void write(std::size_t scene, std::string_view text) const {
    std::ofstream(folder / "scenes" / scenes[scene], std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Content content;
  static const cli::Script road = cli::parseScript(cli::typicalRoadScript()).value();
  if (size == 0) return 0;
  const std::size_t scene = data[0] % content.scenes.size();
  content.write(scene, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  {
    cli::WorldOptions options;
    options.content = content.folder;
    cli::World world(options);
    std::ostream discarded(nullptr);
    cli::Runner(world, discarded, discarded).run(road);
  }
  content.write(scene, content.texts[scene]);
  return 0;
}
