#include "install_rows.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/debug_log.h"
#include "engine/object.h"
#include "engine/regular_file.h"
#include "engine/runtime.h"
#include "host/atomic_file.h"
#include "platform/assets.h"
#include "platform/bytes.h"
#include "process.h"
#include "samples.h"
#include "world/world.h"

namespace bench {

namespace {

constexpr std::uintmax_t kMiB = 1024 * 1024;

struct PackedFile {
  const char* name;
  std::uintmax_t size;
};
// The largest packed file the app installs.
constexpr PackedFile kTimed{"Mod.zip", platform::kMaxPackedAssetBytes};
// Just above a power of two, where a buffer that doubles as it grows takes twice the file.
constexpr PackedFile kJustAbove{"ModJustAbove.zip", 128 * kMiB + 4096};
static_assert(kTimed.size == 256 * kMiB && kJustAbove.size <= platform::kMaxPackedAssetBytes);

// A scene with one install button per packed file, each named after its file.
std::string installScene() {
  std::string buttons;
  for (const PackedFile& file : {kTimed, kJustAbove}) {
    buttons += R"(,
    {"name": ")" +
               std::string(file.name) + R"(",
     "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
     "image": {"color": "#3A3A3AFF"},
     "button": {"onClick": [{"object": "Installer", "component": "ModInstaller",
                             "operation": "InstallWorld", "argument": ")" +
               file.name + R"("}]}})";
  }
  return R"({"objects": [
    {"name": "Installer", "components": [{"type": "ModInstaller"}]})" +
         buttons + "\n]}\n";
}

void writeText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

// Bytes that no file system can compress or skip, as a packed archive's are; flushed to disk so
// that no timed `sync` writes them.
void makePackedFile(const std::filesystem::path& file, std::uintmax_t size) {
  std::vector<std::uint64_t> chunk(kMiB / sizeof(std::uint64_t));
  std::uint64_t state = 0x9E3779B97F4A7C15u;
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot make " + file.string());
  for (std::uintmax_t written = 0; written < size;) {
    for (auto& word : chunk) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      word = state;
    }
    const std::size_t part =
        static_cast<std::size_t>(std::min<std::uintmax_t>(kMiB, size - written));
    if (::write(fd, chunk.data(), part) != static_cast<ssize_t>(part)) {
      ::close(fd);
      throw std::runtime_error("cannot write " + file.string());
    }
    written += part;
  }
  ::fsync(fd);
  ::close(fd);
}

// The child's figures, one "key value" per line.
std::map<std::string, double> readFigures(const std::string& text) {
  std::map<std::string, double> figures;
  std::istringstream lines(text);
  std::string key;
  double value = 0;
  while (lines >> key >> value)
    figures[key] = value;
  return figures;
}

std::map<std::string, double> runChild(const Options& options, std::vector<std::string> args) {
  args.insert(args.begin(), {options.self.string(), "--child"});
  const auto out = options.scratch / "child.out";
  const auto errors = options.scratch / "child.err";
  const Finished run = runProgram(args, out, errors);
  if (run.exitCode != 0) {
    std::string why = readText(errors);
    if (why.empty()) why = "exit code " + std::to_string(run.exitCode);
    throw std::runtime_error(args[2] + ": " + why.substr(0, why.find('\n')));
  }
  return readFigures(readText(out));
}

void removeAndSync(const std::filesystem::path& path) {
  std::filesystem::remove_all(path);
  ::sync();
}

struct InstallFigures {
  std::vector<double> seconds, longestFrame;
  double idleBytes = 0, peakBytes = 0;
};

InstallFigures& addInstall(const Options& options, const PackedFile& file, InstallFigures& into) {
  const auto device = options.scratch / "device";
  auto figures = runChild(options, {"install", (options.scratch / "content").string(),
                                    device.string(), file.name, std::to_string(file.size)});
  removeAndSync(device);
  into.seconds.push_back(figures["seconds"]);
  into.longestFrame.push_back(figures["longest-frame"]);
  // The peak of the largest run, with the idle memory of that run.
  if (figures["peak-kib"] - figures["idle-kib"] > (into.peakBytes - into.idleBytes) / 1024) {
    into.idleBytes = figures["idle-kib"] * 1024;
    into.peakBytes = figures["peak-kib"] * 1024;
  }
  return into;
}

Row peakRow(const std::string& size, const PackedFile& file, const InstallFigures& figures) {
  const double above = figures.peakBytes - figures.idleBytes;
  const double share = above / static_cast<double>(file.size);
  return {"peak memory above idle, " + size + " install",
          mebibytes(above) + " (idle " + mebibytes(figures.idleBytes) + ")",
          mebibytes(static_cast<double>(file.size)) + " (the file)",
          ratio(share),
          "<= 1.05x",
          verdict(share <= 1.05)};
}

}  // namespace

// The install and its baseline meet on equal terms: the same file system (the scratch folder),
// the packed file in the page cache for both (made and flushed before the first round, then read
// by every round), each measure's copy removed and flushed before the next one starts, the order
// alternating from round to round, and medians compared. Both end with the bytes on disk: `sync`
// there, the flushes of the file and its folder here.
std::vector<Row> installRows(const Options& options) {
  const auto content = options.scratch / "content";
  std::filesystem::create_directories(content / "scenes");
  std::filesystem::create_directories(content / "assets");
  writeText(content / "scenes" / "manifest.json", R"({"first": "Install"})");
  writeText(content / "scenes" / "Install.json", installScene());
  const auto packed = content / "assets" / kTimed.name;
  makePackedFile(packed, kTimed.size);
  ::sync();

  const auto copy = options.scratch / "copy.zip";
  std::vector<double> copies, writes;
  InstallFigures timed;
  for (int round = 0; round < options.rounds(5, 1); ++round) {
    // Each round in another order, so that neither side always follows the other's writes.
    auto copyAndSync = [&] {
      const auto start = Clock::now();
      if (runProgram({"cp", packed.string(), copy.string()}).exitCode != 0 ||
          runProgram({"sync"}).exitCode != 0) {
        throw std::runtime_error("cp or sync failed");
      }
      copies.push_back(secondsSince(start));
      removeAndSync(copy);
    };
    auto writeAlone = [&] {
      writes.push_back(
          runChild(options, {"write-alone", packed.string(), copy.string()})["seconds"]);
      removeAndSync(copy);
    };
    if (round % 2 == 0) {
      copyAndSync();
      writeAlone();
      addInstall(options, kTimed, timed);
    } else {
      addInstall(options, kTimed, timed);
      writeAlone();
      copyAndSync();
    }
  }

  InstallFigures justAbove;
  makePackedFile(content / "assets" / kJustAbove.name, kJustAbove.size);
  ::sync();
  addInstall(options, kJustAbove, justAbove);
  std::filesystem::remove_all(content);

  const double ours = median(timed.seconds);
  const double baseline = median(copies);
  const double frame = median(timed.longestFrame);
  const double write = median(writes);
  return {
      {"mod install of a 256 MiB packed file", duration(ours),
       duration(baseline) + " (cp FILE DEST && sync)", ratio(ours / baseline), "<= 1.5x",
       verdict(ours <= 1.5 * baseline)},
      {"longest frame of that install", duration(frame),
       duration(write) + " (writing the file alone)", ratio(frame / write), "<= 1.2x",
       verdict(frame <= 1.2 * write)},
      peakRow("256 MiB", kTimed, timed),
      peakRow("128 MiB + 4 KiB", kJustAbove, justAbove),
  };
}

namespace {

// The process's peak resident memory so far.
long peakKib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

}  // namespace

int installChild(int argc, char** argv) {
  if (argc < 4) throw std::runtime_error("install CONTENT DATA FILE SIZE");
  cli::WorldOptions options;
  options.content = argv[0];
  options.data = argv[1];
  const std::string file = argv[2];
  const std::uintmax_t size = std::stoull(argv[3]);
  const auto target = options.data / "files" / file;

  cli::World world(options);
  if (auto started = world.start(); !started) {
    throw std::runtime_error("the app did not start: " + started.error().message);
  }
  world.wait(1);
  engine::Runtime& runtime = *world.runtime();
  engine::Object* button = runtime.find(file);
  if (!button) throw std::runtime_error("no install button " + file);
  const long idle = peakKib();
  const std::size_t logged = runtime.log().lines().size();

  const auto start = Clock::now();
  if (!runtime.tap(*button)) throw std::runtime_error("the install button refused the tap");
  double longest = 0;
  long frames = 0;
  for (;;) {
    const auto frameStart = Clock::now();
    world.frame(1.0 / 60);
    longest = std::max(longest, secondsSince(frameStart));
    ++frames;
    // The copy is renamed into place in one piece: once it has its size there, it is done.
    std::error_code ec;
    if (std::filesystem::file_size(target, ec) == size && !ec) break;
    const auto& lines = runtime.log().lines();
    for (std::size_t i = logged; i < lines.size(); ++i) {
      if (lines[i].rfind("ModInstaller:", 0) == 0) throw std::runtime_error(lines[i]);
    }
    if (secondsSince(start) > 600) throw std::runtime_error("no copy after ten minutes");
  }
  const double seconds = secondsSince(start);
  std::cout << "seconds " << seconds << "\nlongest-frame " << longest << "\nframes " << frames
            << "\nidle-kib " << idle << "\npeak-kib " << peakKib() << "\n";
  return 0;
}

int writeAloneChild(int argc, char** argv) {
  if (argc < 2) throw std::runtime_error("write-alone SOURCE TARGET");
  // The bytes in the buffer the app's read fills, written as the app writes them: the frame that
  // writes the copy is measured against this write and nothing else.
  const auto bytes = engine::readRegularFile<platform::Bytes>(argv[0], SIZE_MAX);
  if (!bytes) throw std::runtime_error(bytes.error().message);
  const auto start = Clock::now();
  if (auto written = host::writeFileAtomically(argv[1], *bytes); !written) {
    throw std::runtime_error(written.error().message);
  }
  std::cout << "seconds " << secondsSince(start) << "\n";
  return 0;
}

}  // namespace bench
