/*
 * Reads script text from disk, at most kMaxScriptBytes of it, and gives both readers the same
 * error wording through scriptError.
 */
#include "world/script_file.h"

#include "engine/regular_file.h"
#include "host/folder_assets.h"

namespace cli {

namespace {

// Only the size failure is reworded, to name the limit; other failures keep the message they came
// with.
engine::Error scriptError(const std::string& path, engine::FileError error) {
  if (error.failure == engine::FileFailure::TooLarge) {
    return {path + " is larger than a script may be (" + std::to_string(kMaxScriptBytes) +
            " bytes)"};
  }
  return {std::move(error.message)};
}

}  // namespace

engine::Expected<std::string> readScriptFile(const std::string& path) {
  auto text = engine::readRegularFile<std::string>(path, kMaxScriptBytes);
  if (!text) return engine::Unexpected{scriptError(path, std::move(text).error())};
  return std::move(text).value();
}

engine::Expected<std::optional<std::string>> readRoadScript(const std::filesystem::path& file) {
  // The road lies beside the scenarios, a folder of the program's own content.
  const host::FolderAssets folder(file.parent_path().string());
  auto bytes = folder.read(file.filename().string(), kMaxScriptBytes);
  if (bytes) return std::optional<std::string>(std::string(bytes->begin(), bytes->end()));
  // A missing road script is a success holding no text, which callers must tell apart from an
  // empty file, a success holding an empty string. Other failures stay errors.
  if (bytes.error().failure == engine::FileFailure::Missing) return std::optional<std::string>();
  return engine::Unexpected{scriptError(file.string(), std::move(bytes).error())};
}

}  // namespace cli
