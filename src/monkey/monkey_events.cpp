#include "monkey/monkey_events.h"

#include <cstdio>
#include <vector>

#include "engine/runtime.h"
#include "guide/roblox_launch.h"
#include "host/desktop_device.h"
#include "screen/layout.h"

namespace cli {

namespace {

template <std::size_t N>
const char* pick(MonkeyDice& dice, const char* const (&choices)[N]) {
  return choices[dice.below(static_cast<int>(N))];
}

// A script word for the text, in quotes when it holds more than a plain word does.
std::string word(const std::string& text) {
  bool plain = !text.empty();
  for (char c : text) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letter && c != '/' && c != '_' && c != '-' && c != '.') plain = false;
  }
  if (plain) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string decimal(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", value);
  return buffer;
}

void shownButtons(const engine::Object& o, std::vector<const engine::Object*>& out) {
  if (o.destroyed() || !o.isShown()) return;
  if (o.button && o.isVisible()) out.push_back(&o);
  for (std::size_t i = 0; i < o.childCount(); ++i)
    shownButtons(*o.child(i), out);
}

}  // namespace

std::uint64_t MonkeyDice::next() {
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

std::string MonkeyEvents::next(World& world) {
  if (!world.running()) {
    // The app is gone (stopped, or it quit): mostly it is started again soon.
    const int roll = dice_.below(100);
    if (roll < 60) {
      focused_ = true;
      return "start";
    }
    return roll < 85 ? wait() : setting();
  }
  return onApp(world);
}

std::string MonkeyEvents::onApp(World& world) {
  // A flap: the network comes back after a few events, so that the app is mostly online.
  if (!online_ && dice_.chance(15)) {
    online_ = true;
    return "network online";
  }
  // Left for another app (a share, the store, the game), the user mostly comes back soon, now
  // or on their own a while later: else the app would stay unfocused for the rest of the run.
  if (world.leftFor() && dice_.chance(30)) {
    focused_ = true;
    static constexpr const char* kLater[] = {"0.5", "2", "10"};
    return dice_.chance(60) ? std::string("return")
                            : std::string("return after ") + pick(dice_, kLater);
  }
  const int roll = dice_.below(1000);
  if (roll < 450) return tapShownControl(world);
  if (roll < 570) return touchAnywhere(world);
  if (roll < 610) return "back";
  if (roll < 650) return focus();
  if (roll < 690) {
    online_ = !online_;
    return online_ ? "network online" : "network offline";
  }
  if (roll < 750) return setting();
  if (roll < 760) {
    focused_ = true;
    return "restart";
  }
  if (roll < 765) return "stop";
  return wait();
}

std::string MonkeyEvents::tapShownControl(World& world) {
  engine::Runtime& runtime = *world.runtime();
  std::vector<const engine::Object*> buttons;
  for (const auto& root : runtime.roots())
    shownButtons(*root, buttons);
  if (buttons.empty()) return touchAnywhere(world);
  const engine::Object& button =
      *buttons[static_cast<std::size_t>(dice_.below(static_cast<int>(buttons.size())))];
  // By its path when the path names it alone; else by a finger on its middle.
  const std::string path = button.path();
  if (runtime.find(path) == &button) return "tap " + word(path);
  const host::SimulatedScreen& screen = world.device().screen();
  const screen::ScreenRect rect = screen::screenRectOf(button, screen.width(), screen.height());
  return "touch " + decimal(std::max(0.0f, rect.x + rect.width / 2)) + " " +
         decimal(std::max(0.0f, rect.y + rect.height / 2));
}

std::string MonkeyEvents::touchAnywhere(World& world) {
  const host::SimulatedScreen& screen = world.device().screen();
  return "touch " + std::to_string(dice_.below(std::max(1, screen.width()))) + " " +
         std::to_string(dice_.below(std::max(1, screen.height())));
}

std::string MonkeyEvents::focus() {
  // Now and then the same change twice, as a phone can report it.
  if (!dice_.chance(15)) focused_ = !focused_;
  return focused_ ? "focus gained" : "focus lost";
}

std::string MonkeyEvents::setting() {
  static constexpr const char* kSeconds[] = {"0", "0.5", "1", "2", "5", "30"};
  static constexpr const char* kAdKinds[] = {"interstitial", "rewarded"};
  // An answer of the network now and then comes late.
  const auto maybeLate = [this](std::string answer) {
    static constexpr const char* kLate[] = {"0.5", "3", "12"};
    return dice_.chance(25) ? answer + " after " + pick(dice_, kLate) : answer;
  };
  switch (dice_.below(10)) {
    case 0:
      return std::string("ads ") + pick(dice_, kAdKinds) +
             (dice_.chance(70) ? " fill " : " fail ") + pick(dice_, kSeconds);
    case 1:
      return std::string("ads init ") + pick(dice_, kSeconds);
    case 2:
      return std::string("ads ") + pick(dice_, kAdKinds) +
             (dice_.chance(70) ? " display ok" : " display fail");
    case 3: {
      static constexpr const char* kViewers[] = {"watch", "watch", "watch", "watch twice",
                                                 "close-early"};
      return std::string("viewer ") + pick(dice_, kViewers);
    }
    case 4: {
      static constexpr const char* kProbes[] = {
          "ok",   "ok",        "ok",         "ok",         "ok",
          "fail", "cut-short", "status 204", "status 404", "status 503"};
      return maybeLate(std::string("probe ") + pick(dice_, kProbes));
    }
    case 5: {
      if (dice_.chance(20)) {
        return maybeLate(dice_.chance(50) ? "time-service fail" : "time-service cut-short");
      }
      if (dice_.chance(10)) return maybeLate("time-service \"not a time\"");
      char answer[48];
      std::snprintf(answer, sizeof answer, "time-service \"2026-06-%02dT12:00:00Z\"",
                    1 + dice_.below(30));
      return maybeLate(answer);
    }
    case 6:
      return "device-day " + std::to_string(1 + dice_.below(31));
    case 7:
      return std::string(dice_.chance(70) ? "android installed " : "android missing ") +
             std::string(guide::kRobloxPackage);
    case 8:
      return dice_.chance(70) ? "plugin present" : "plugin missing";
    default:
      online_ = !online_;
      return online_ ? "network online" : "network offline";
  }
}

std::string MonkeyEvents::wait() {
  // Mostly a few frames to a second; now and then the time an ad or a request takes; rarely a
  // long pause, as a phone left on a table.
  const int roll = dice_.below(100);
  if (roll < 70) return "wait " + decimal((1 + dice_.below(1000)) / 1000.0);
  if (roll < 95) return "wait " + decimal(1 + dice_.below(29000) / 1000.0);
  return "wait " + std::to_string(30 + dice_.below(571));
}

}  // namespace cli
