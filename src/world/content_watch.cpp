/*
 * Finds content changes by comparing snapshots of file sizes and times. One snapshot is the
 * baseline last reported, the other is the previous look; a change is given out when two looks in
 * a row agree and differ from the baseline, which then moves forward. The resulting names tell
 * whether scenes or drawing are affected, and the content can be read and checked anew.
 */
#include "world/content_watch.h"

#include <algorithm>
#include <chrono>

#include "world/content_check.h"

namespace cli {

namespace {

namespace fs = std::filesystem;

constexpr const char* kWatchedFolders[] = {"scenes", "pictures", "assets", "fonts"};

// An editor's file beside the content's: hidden, a backup, a swap file.
bool editorsOwn(const fs::path& file) {
  const std::string name = file.filename().string();
  const std::string extension = file.extension().string();
  return name.empty() || name.front() == '.' || name.back() == '~' || extension == ".swp" ||
         extension == ".swx" || extension == ".tmp";
}

// The slash must follow the folder's name directly: "scenes/a" is under "scenes", "scenes2/a" is
// not.
bool under(const std::string& file, std::string_view folder) {
  return file.size() > folder.size() && file.starts_with(folder) && file[folder.size()] == '/';
}

}  // namespace

ContentWatch::ContentWatch(fs::path content) : folder_(std::move(content)) {
  given_ = snapshot();
  lastLook_ = given_;
}

ContentWatch::Snapshot ContentWatch::snapshot() const {
  Snapshot files;
  std::error_code ec;
  for (const char* name : kWatchedFolders) {
    const fs::path top = folder_ / name;
    // A missing folder sets `ec` and simply adds no files.
    for (auto it = fs::recursive_directory_iterator(top, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
      if (editorsOwn(it->path())) {
        // Skipping the entry alone would still descend into a hidden folder, whose files can have
        // ordinary names.
        if (it->is_directory(ec)) it.disable_recursion_pending();
        continue;
      }
      if (!it->is_regular_file(ec)) continue;
      FileState state;
      state.size = it->file_size(ec);
      const auto time = it->last_write_time(ec);
      state.changed =
          std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
      // Generic form puts "/" between folders on every platform, which the prefix tests on these
      // names depend on.
      files[it->path().lexically_relative(folder_).generic_string()] = state;
    }
    ec.clear();
  }
  return files;
}

std::vector<std::string> ContentWatch::look() {
  Snapshot now = snapshot();
  const bool still = now == lastLook_;
  // Stored before the early return, so each look is compared with the one just before it: a file
  // seen at 10, 20 and 20 bytes, its time steady at the end, is reported at the third look.
  lastLook_ = now;
  if (!still || now == given_) return {};
  std::vector<std::string> changed;
  for (const auto& [file, state] : now) {
    const auto before = given_.find(file);
    if (before == given_.end() || !(before->second == state)) changed.push_back(file);
  }
  // Removed files exist only in the baseline, so they need a pass of their own before it is
  // replaced.
  for (const auto& [file, state] : given_) {
    if (!now.contains(file)) changed.push_back(file);
  }
  std::sort(changed.begin(), changed.end());
  given_ = std::move(now);
  return changed;
}

ContentReading readContent(const fs::path& content, std::vector<std::string> changed) {
  ContentReading reading;
  reading.changed = std::move(changed);
  auto scenes = std::make_shared<AppScenes>(content);
  reading.problems = checkContent(content, *scenes);
  if (reading.problems.empty()) {
    scenes->library.preload();
    reading.scenes = std::move(scenes);
  }
  return reading;
}

bool changesTheScenes(const std::vector<std::string>& changed) {
  return std::any_of(changed.begin(), changed.end(),
                     [](const std::string& file) { return under(file, "scenes"); });
}

bool changesTheDrawing(const std::vector<std::string>& changed) {
  return std::any_of(changed.begin(), changed.end(), [](const std::string& file) {
    return under(file, "pictures") || under(file, "fonts");
  });
}

}  // namespace cli
