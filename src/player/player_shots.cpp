/*
 * Takes the run's screenshots. install() makes the folder and hooks shoot() into the runner; each
 * shot then draws the current screen, reads its pixels back, hands them to the writer and notes
 * the file's path in the world's journal.
 */
#include "player/player_shots.h"

#include <iostream>
#include <system_error>

#include "phone/app_view.h"
#include "preview/extras_drawing.h"

namespace player {

engine::Expected<std::unique_ptr<PlayerShots>> PlayerShots::install(cli::Runner& runner,
                                                                    PlayerHost& host,
                                                                    const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return engine::Unexpected{engine::Error{"cannot make " + folder + ": " + ec.message()}};
  std::unique_ptr<PlayerShots> shots(new PlayerShots(host, folder));
  // The hook keeps a bare pointer, which stays valid when the unique_ptr is moved but not once the
  // object is destroyed.
  runner.setShotHook(
      [raw = shots.get()](cli::World& world, const std::string& name) { raw->shoot(world, name); });
  return shots;
}

PlayerShots::~PlayerShots() {
  // The overlay captures `this`, so it is taken off the host before the feed goes.
  host_.setOverlay({});
}

void PlayerShots::shoot(cli::World& world, const std::string& name) {
  engine::Runtime* runtime = world.runtime();
  phone::AppView* view = host_.view();
  if (!runtime || !view) return;
  if (!feed_) {
    feed_ = std::make_unique<cli::ExtrasFeed>(world);
    host_.setOverlay(
        [this](screen::AppDrawing& drawing) { preview::drawExtras(drawing, feed_->current()); });
  }
  // The screen now, which a shot between frames (at a `shot` line) has not drawn yet.
  view->draw(*runtime);
  if (!view->readPixels(pixels_.rgba, pixels_.width, pixels_.height)) {
    std::cerr << "companion: no shot " << name << ": the app has no surface\n";
    return;
  }
  // The count rises only once pixels were read, so a skipped shot uses up no number; the first
  // file gets 1.
  const std::filesystem::path file = folder_ / preview::shotFileName(++count_, name);
  writer_.write(pixels_, file);
  world.journal().record("shot", file.string());
}

}  // namespace player
