#pragma once

#include <deque>
#include <string>

#include "engine/connection.h"
#include "preview/extras.h"
#include "world/world.h"

namespace cli {

// What the simulated world shows over the app: the ad on screen, as the ad network displays it
// (a rewarded ad's countdown changes every frame), and, kept from the journal's typed entries as
// they are written, the toasts of the last few seconds (a toast's time on a phone) and the
// intents and opened URIs of the last few seconds, at most the few of each that are drawn. Lines
// are only copied when they come or go.
class ExtrasFeed {
 public:
  static constexpr double kToastSeconds = 3.5;
  static constexpr double kIntentSeconds = 4.0;

  explicit ExtrasFeed(World& world);
  ExtrasFeed(const ExtrasFeed&) = delete;
  ExtrasFeed& operator=(const ExtrasFeed&) = delete;

  // The extras at the world's present time.
  const preview::Extras& current();

 private:
  struct Line {
    double time = 0.0;
    std::string text;
  };
  struct Lines {
    std::deque<Line> toasts;
    std::deque<Line> intents;
    bool changed = true;
  };

  World& world_;
  Lines lines_;
  preview::Extras extras_;
  // Last, so that the journal stops calling before the lines go.
  engine::Connection journalListener_;
};

}  // namespace cli
