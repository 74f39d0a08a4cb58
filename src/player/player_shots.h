#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/expected.h"
#include "player/player_world.h"
#include "preview/pixel_rows.h"
#include "preview/shot_writer.h"
#include "world/extras_feed.h"
#include "world/runner.h"

namespace player {

// The screenshots of the player's run (--shots DIR): at each of the script's shots and scene
// changes, the screen the app drew through the phone's entry into its surface, with the simulated
// world's extras drawn over it as `companion run --shots` draws them, written into the folder as
// the same files. The extras are followed from the first shot on, as that run follows them.
class PlayerShots {
 public:
  // Shoots at the runner's shots from now on; the reason when the folder cannot be made. `host`
  // and `runner` outlive this; the app stops before it goes.
  static engine::Expected<std::unique_ptr<PlayerShots>> install(cli::Runner& runner,
                                                                PlayerHost& host,
                                                                const std::string& folder);
  ~PlayerShots();
  PlayerShots(const PlayerShots&) = delete;
  PlayerShots& operator=(const PlayerShots&) = delete;

  // Waits until every shot is written. Throws std::runtime_error with the first failure.
  void finish() { writer_.finish(); }

 private:
  PlayerShots(PlayerHost& host, std::filesystem::path folder)
      : host_(host), folder_(std::move(folder)) {}
  void shoot(cli::World& world, const std::string& name);

  PlayerHost& host_;
  std::filesystem::path folder_;
  int count_ = 0;
  std::unique_ptr<cli::ExtrasFeed> feed_;
  preview::Pixels pixels_;
  preview::ShotWriter writer_;
};

}  // namespace player
