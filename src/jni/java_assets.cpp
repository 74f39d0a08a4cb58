/*
 * Reads the app's packed assets by calling static methods of a Java class over the bridge. Names
 * are checked before they cross; the Java results are then checked for their type and turned into
 * C++ values or into a FileError that tells missing, unreadable and too large apart. read builds
 * on size, while list reports no errors and answers an empty list instead.
 */
#include "jni/java_assets.h"

#include <algorithm>
#include <climits>

namespace jni {

namespace {

engine::Unexpected<engine::FileError> failure(engine::FileFailure kind, std::string message) {
  return engine::Unexpected{engine::FileError{kind, std::move(message)}};
}

// The asset as its messages name it.
std::string shown(std::string_view name) {
  return "asset \"" + std::string(name) + "\"";
}

}  // namespace

JavaAssets::JavaAssets(platform::JavaBridge& bridge, std::string assetsClass)
    : bridge_(bridge), class_(std::move(assetsClass)) {}

std::vector<std::string> JavaAssets::list(std::string_view folder) const {
  // The empty folder name skips the check and is passed to Java as it is.
  if (!folder.empty() && !platform::validAssetName(folder)) return {};
  const platform::JavaResult listed = bridge_.callStatic(class_, "list", {std::string(folder)});
  const auto* text = listed ? std::get_if<std::string>(&*listed) : nullptr;
  if (!text) return {};
  std::vector<std::string> names;
  std::size_t from = 0;
  // Each "/" ends a name: "b.png/a.png/" gives b.png from 0 to 5, then a.png from 6 to 11, and the
  // sort puts a.png first. Text after the last "/" would be dropped, and an empty name is skipped.
  for (std::size_t slash; (slash = text->find('/', from)) != std::string::npos; from = slash + 1) {
    if (slash > from) names.push_back(text->substr(from, slash - from));
  }
  std::sort(names.begin(), names.end());
  return names;
}

engine::Expected<std::uint64_t, engine::FileError> JavaAssets::size(std::string_view name) const {
  if (!platform::validAssetName(name)) {
    return failure(engine::FileFailure::Missing, shown(name) + " names no asset");
  }
  const platform::JavaResult sized = bridge_.callStatic(class_, "size", {std::string(name)});
  if (!sized) {
    return failure(engine::FileFailure::Unreadable,
                   "cannot read " + shown(name) + ": " + sized.error().message);
  }
  const auto* bytes = std::get_if<int>(&*sized);
  if (!bytes) {
    return failure(engine::FileFailure::Unreadable,
                   "cannot read " + shown(name) + ": " + class_ + ".size gave no int");
  }
  // Java's -1 must be caught before the cast, which would make it a huge unsigned size.
  if (*bytes < 0) return failure(engine::FileFailure::Missing, shown(name) + " is missing");
  return static_cast<std::uint64_t>(*bytes);
}

engine::Expected<platform::Bytes, engine::FileError> JavaAssets::read(std::string_view name,
                                                                      std::size_t limit) const {
  // A bad name, a missing asset or a failed call ends the read here with size's own error.
  const std::uint64_t bytes = TRY(size(name));
  const auto tooLarge = [&] {
    return failure(engine::FileFailure::TooLarge, shown(name) + " is larger than its limit of " +
                                                      std::to_string(limit) + " bytes");
  };
  if (bytes > limit) return tooLarge();
  // Java takes the limit as an int, so a limit of 3000000000 is sent as 2147483647; a plain cast
  // could turn it negative.
  const int javaLimit = static_cast<int>(std::min<std::size_t>(limit, INT_MAX));
  const platform::JavaResult read =
      bridge_.callStatic(class_, "read", {std::string(name), javaLimit});
  if (!read) {
    return failure(engine::FileFailure::Unreadable,
                   "cannot read " + shown(name) + ": " + read.error().message);
  }
  // The handle keeps the Java array alive until its bytes are copied below.
  const platform::JavaObjectRef array = platform::objectOf(read);
  if (!array) {
    return failure(engine::FileFailure::Unreadable,
                   "cannot read " + shown(name) + ": " + class_ + ".read gave no bytes");
  }
  // Uses the caller's limit, not the clamped one.
  auto copied = bridge_.readByteArray(array, limit);
  if (!copied) {
    // The asset grew between the two calls, or memory ran out.
    return failure(engine::FileFailure::Unreadable,
                   "cannot read " + shown(name) + ": " + copied.error().message);
  }
  return std::move(copied).value();
}

}  // namespace jni
