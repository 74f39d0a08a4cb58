#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace testsupport {

// A temporary folder of scene files, removed with the object.
class SceneFolder {
 public:
  SceneFolder() {
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() /
            ("companion-scenes-" + std::to_string(seed()) + std::to_string(seed()));
    std::filesystem::create_directories(path_);
  }
  ~SceneFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  SceneFolder(const SceneFolder&) = delete;
  SceneFolder& operator=(const SceneFolder&) = delete;

  void write(const std::string& file, const std::string& text) const {
    std::ofstream(path_ / file, std::ios::binary) << text;
  }
  // Writes `<name>.json` with the given objects list, e.g. R"([{"name": "A"}])".
  void scene(const std::string& name, const std::string& objects) const {
    write(name + ".json", "{\"objects\": " + objects + "}");
  }
  void first(const std::string& name) const {
    write("manifest.json", "{\"first\": \"" + name + "\"}");
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace testsupport
