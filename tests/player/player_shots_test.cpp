// The Java player's shots are drawn through the phone's entry, into the offscreen surface its host
// gives the app, and are the very files `companion run --shots` writes: the same draw lists, drawn
// by the same renderer into the same kind of framebuffer on the same rasteriser, and encoded by
// the same PNG writer, so byte for byte (no tolerance is needed, and none would tell a frame drawn
// a frame late from the right one).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>

#include "support/command_run.h"

namespace {

namespace fs = std::filesystem;

fs::path source() {
  return fs::path(std::getenv("COMPANION_SOURCE_DIR"));
}

std::string bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> pngsIn(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.path().extension() == ".png") names.insert(entry.path().filename().string());
  }
  return names;
}

// Every occurrence of `from` in `text` written as `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

class PlayerShots : public testing::TestWithParam<const char*> {
 protected:
  PlayerShots() {
    folder = fs::temp_directory_path() /
             ("companion-player-shots-" + std::to_string(std::random_device()()));
  }
  ~PlayerShots() override {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  fs::path folder;
};

// Scripts with what is drawn over the app too: the typical road (the consent page, the tips, an
// interstitial, the final screen) and the overlays (the ads' stand-in and its countdown, an
// intent line, a toast).
TEST_P(PlayerShots, AreTheFilesTheCommandLineRunWrites) {
  const fs::path script = source() / GetParam();
  const fs::path ran = folder / "run";
  const fs::path played = folder / "played";
  // No display server: neither needs one.
  const testsupport::CommandRun run = testsupport::runCommand(
      "env -u DISPLAY -u WAYLAND_DISPLAY " COMPANION_BINARY " run --seed 7 --shots " +
      ran.string() + " " + script.string());
  const testsupport::CommandRun player = testsupport::runCommand(
      "env -u DISPLAY -u WAYLAND_DISPLAY " PHONE_PLAYER " --seed 7 --shots " + played.string() +
      " " + script.string());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(player.exitCode, 0) << player.err;
  // The traces name their own folders in the shots' lines, and are otherwise the same.
  EXPECT_EQ(replaced(player.out, played.string(), "SHOTS"),
            replaced(run.out, ran.string(), "SHOTS"));

  const std::set<std::string> shots = pngsIn(ran);
  ASSERT_GE(shots.size(), 5u);
  EXPECT_EQ(pngsIn(played), shots);
  for (const std::string& file : shots) {
    SCOPED_TRACE(file);
    EXPECT_TRUE(bytes(played / file) == bytes(ran / file)) << "the player's shot differs";
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, PlayerShots,
                         testing::Values("scenarios/typical-road.txt",
                                         "tests/render/scripts/overlays.txt"),
                         [](const auto& info) {
                           std::string n = fs::path(info.param).stem().string();
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

}  // namespace
