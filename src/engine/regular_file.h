#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/expected.h"

namespace engine {

// Why a file of the app's content could not be had.
enum class FileFailure {
  Missing,     // no such file
  NotAFile,    // a folder, a device, a pipe, a socket
  TooLarge,    // larger than the reader's limit
  NoMemory,    // no memory to hold it
  Unreadable,  // any other failure of the system
};

struct FileError {
  FileFailure failure = FileFailure::Unreadable;
  // Names the file: "<path> is missing", "<path> is not a regular file", "<path> is larger than
  // its limit of <n> bytes", "no memory to hold <path>", "cannot read <path>: <reason>".
  std::string message;
};

// Reads a whole file of the app's content: the one reader of scenes, pictures, fonts, packed
// assets and scripts. It opens the file without waiting (a pipe with no writer would block),
// checks what it opened, and refuses, before reading a byte, what is not a regular file (a link
// is followed to what it names) and what is larger than `limit`: a device, a pipe or a huge file
// would otherwise be read for ever or until memory runs out. A file that grows while it is read
// is still held to the limit; one that shrinks is read to its new end.
//
// `resize(n)` makes the caller's buffer n bytes long and answers where its bytes start; it is
// called with the file's size before the read and again only when the file's size changed. An
// allocation failure in it is the failure NoMemory.
Expected<void, FileError> readRegularFileInto(
    const std::string& path, std::size_t limit,
    const std::function<std::uint8_t*(std::size_t)>& resize);

// The same into a new buffer: a std::string, a byte vector, anything with resize() and data().
template <class Buffer>
Expected<Buffer, FileError> readRegularFile(const std::string& path, std::size_t limit) {
  Buffer buffer;
  TRY(readRegularFileInto(path, limit, [&buffer](std::size_t n) {
    buffer.resize(n);
    return reinterpret_cast<std::uint8_t*>(buffer.data());
  }));
  return buffer;
}

// The size of a regular file (a link is followed), without opening it.
Expected<std::uint64_t, FileError> regularFileSize(const std::string& path);

// The names of the regular files in `folder` (links followed), sorted; none when the folder
// cannot be read.
std::vector<std::string> regularFilesIn(const std::string& folder);

}  // namespace engine
