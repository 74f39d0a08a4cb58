#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/expected.h"

namespace cli {

struct AppScenes;

// Tells which files of a content folder changed: the scenes, pictures, packed assets and fonts
// that the app and its drawing read (scenes/, pictures/, assets/, fonts/, at any depth), by
// their size and time of change. Editors' own files (hidden ones, "name~" backups, swap files)
// are no part of the content. Reads the disk: for a thread of its own, off the frame loop.
class ContentWatch {
 public:
  // Notes the folder's files as they are now.
  explicit ContentWatch(std::filesystem::path content);

  // Looks at the folder again. The files added, removed or rewritten since the last change it
  // gave, once they have held still from one look to the next (an editor that writes a file in
  // steps, or a copy of several files, is seen when it is done); none otherwise. The names are
  // relative to the folder, with "/" between folders, sorted.
  std::vector<std::string> look();

  const std::filesystem::path& folder() const { return folder_; }

 private:
  struct FileState {
    std::uintmax_t size = 0;
    std::int64_t changed = 0;  // nanoseconds of the file's time of change
    bool operator==(const FileState&) const = default;
  };
  using Snapshot = std::map<std::string, FileState>;

  Snapshot snapshot() const;

  std::filesystem::path folder_;
  Snapshot given_;     // as of the last change given
  Snapshot lastLook_;  // as the last look saw it
};

// The content read again after a change, for the next app process.
struct ContentReading {
  std::vector<std::string> changed;
  // The scenes, preloaded, when the content check found no problem; null otherwise.
  std::shared_ptr<AppScenes> scenes;
  engine::Errors problems;
};
// Reads and checks the content folder as `run` checks it before it starts. Reads the disk.
ContentReading readContent(const std::filesystem::path& content, std::vector<std::string> changed);

// Whether any of the changed files is a scene file (or the manifest), which the app's process
// reads when it starts; or a picture or a font, which only the drawing reads. Packed assets are
// neither: the app reads each from the folder when it installs it.
bool changesTheScenes(const std::vector<std::string>& changed);
bool changesTheDrawing(const std::vector<std::string>& changed);

}  // namespace cli
