/*
 * Plays an ad network by putting timed actions in a queue and running them when the host or the
 * frame hook polls. SDK calls and viewer taps change a little state at once and schedule their
 * events through at, and deliverDue runs those that are due in order of time, then of scheduling.
 * At most one showing exists at a time, and its id lets actions scheduled for an earlier showing
 * find that they no longer apply. attach must come before a new process subscribes, because it
 * replaces the event objects.
 */
#include "host/sim_ad_sdk.h"

#include <algorithm>

#include "engine/runtime.h"
#include "host/journal.h"

namespace host {

namespace {

// Events are due when the clock has reached their time, within the rounding of summed frame
// steps.
constexpr double kTimeTolerance = 1e-9;

}  // namespace

SimulatedAdSdk::SimulatedAdSdk(const Clock& clock, Journal* journal)
    : clock_(&clock), journal_(journal) {}

SimulatedAdSdk::~SimulatedAdSdk() = default;

void SimulatedAdSdk::attach(engine::Runtime& runtime, Delivery delivery) {
  initializedEvent_ = std::make_unique<InitializedEvent>();
  for (auto& kind : kinds_) {
    kind.loaded.clear();
    kind.events = std::make_unique<platform::AdEvents>();
  }
  // The queue is emptied along with the state because its times count from the old process start.
  // nextOrder_ and nextShowing_ run on, so an attach made from inside a delivered action still
  // leaves the new events above that poll's limit.
  sdkKey_.clear();
  userId_.clear();
  initialized_ = false;
  initializeTimes_.clear();
  showing_.reset();
  queue_.clear();
  setWaiting(false);
  processStart_ = clock_->now().start;
  frameHook_ = delivery == Delivery::OwnFrameHook ? runtime.addFrameHook([this] { poll(); })
                                                  : engine::Connection{};
}

void SimulatedAdSdk::at(double time, std::function<void()> action) {
  queue_.emplace(std::make_pair(time, nextOrder_++), std::move(action));
  setWaiting(true);
}

// Runs due actions, the earliest first, and stops at the first future one. The tolerance matters
// when frame steps are summed: ten steps of 0.1 give just under 1.0, yet an event set for 1.0 is
// still delivered in that frame.
void SimulatedAdSdk::deliverDue() {
  const double time = now() + kTimeTolerance;
  // Events that the delivered ones schedule wait for the next poll, even when already due.
  const std::uint64_t limit = nextOrder_;
  for (auto it = queue_.begin(); it != queue_.end() && it->first.first <= time;) {
    if (it->first.second >= limit) {
      ++it;
      continue;
    }
    // Taken out of the queue before it runs, since the action may clear the queue through attach.
    auto action = std::move(it->second);
    queue_.erase(it);
    action();
    // The action may have scheduled or (through attach) dropped events: start over.
    it = queue_.begin();
  }
  setWaiting(!queue_.empty());
}

// --- Settings --------------------------------------------------------------------------------

void SimulatedAdSdk::setFill(platform::AdKind kind, double seconds) {
  kinds_[index(kind)].fill = {AdFillSetting::Outcome::Fill, seconds};
}

void SimulatedAdSdk::setLoadFailure(platform::AdKind kind, double seconds) {
  kinds_[index(kind)].fill = {AdFillSetting::Outcome::Fail, seconds};
}

void SimulatedAdSdk::setDisplayFailure(platform::AdKind kind, DisplayFailure failure) {
  kinds_[index(kind)].displayFailure = failure == DisplayFailure::On;
}

// --- The SDK ---------------------------------------------------------------------------------

void SimulatedAdSdk::initialize() {
  initializeTimes_.push_back(now());
  at(now() + initDelay_, [this] {
    // Set before the event is raised, so that a load requested by its handler already counts as
    // initialised.
    initialized_ = true;
    initializedEvent_->raise(platform::SdkConfiguration{"US"});
  });
}

platform::AdDetails SimulatedAdSdk::info(const std::string& unit) const {
  return platform::AdDetails{unit, "simulated", 0.002};
}

void SimulatedAdSdk::record(const char* kind, platform::AdKind adKind, const std::string& unit,
                            const std::string& more) {
  if (!journal_) return;
  std::string detail = std::string(platform::adKindName(adKind)) + " " + unit;
  if (!more.empty()) detail += " " + more;
  journal_->record(kind, std::move(detail));
}

void SimulatedAdSdk::load(platform::AdKind kind, const std::string& unit) {
  record("ad-load", kind, unit);
  const AdFillSetting setting = kinds_[index(kind)].fill;
  // Fixed at the request: a load made before initialisation fails even if the SDK becomes ready
  // during the latency.
  const bool ready = initialized_;
  at(now() + setting.seconds, [this, kind, unit, setting, ready] {
    KindState& state = kinds_[index(kind)];
    // The outcome is traced before the app hears it, as the network answers first.
    if (!ready || setting.outcome == AdFillSetting::Outcome::Fail) {
      const platform::AdError error = ready ? platform::AdError{204, "No fill"}
                                            : platform::AdError{-5601, "SDK not initialised"};
      record("ad-load-failed", kind, unit, std::to_string(error.code));
      state.events->loadFailed.raise(unit, error);
    } else {
      // A set holds the unit once however many loads succeed, so a single show uses it up.
      state.loaded.insert(unit);
      record("ad-loaded", kind, unit);
      state.events->loaded.raise(unit, info(unit));
    }
  });
}

bool SimulatedAdSdk::isReady(platform::AdKind kind, const std::string& unit) {
  return kinds_[index(kind)].loaded.count(unit) != 0;
}

// Queues the failure instead of raising it inside show, and leaves any ad already on screen alone.
// The journal detail ends with the code and the reason, as in -23 "ad not ready".
void SimulatedAdSdk::failDisplay(platform::AdKind kind, const std::string& unit,
                                 std::string reason) {
  at(now(), [this, kind, unit, reason = std::move(reason)] {
    record("ad-display-failed", kind, unit, "-23 " + Journal::quote(reason));
    kinds_[index(kind)].events->displayFailed.raise(unit, platform::AdError{-23, reason},
                                                    info(unit));
  });
}

void SimulatedAdSdk::show(platform::AdKind kind, const std::string& unit,
                          const std::optional<std::string>& /*placement*/,
                          const std::optional<std::string>& /*customData*/) {
  record("ad-show", kind, unit);
  KindState& state = kinds_[index(kind)];
  // Erased before the other checks, so a show that then fails still uses up the ad and the unit
  // needs a new load.
  const bool loaded = state.loaded.erase(unit) != 0;
  if (!loaded) return failDisplay(kind, unit, "ad not ready");
  if (state.displayFailure) return failDisplay(kind, unit, "display failed");
  if (showing_) return failDisplay(kind, unit, "another ad is on screen");

  const double start = now();
  Showing showing;
  showing.id = nextShowing_++;
  showing.kind = kind;
  showing.unit = unit;
  showing.rewardAt = start + kRewardSeconds;
  // The showing counts as on screen from here, before its displayed event: a second show in the
  // same frame fails, and touches already go to the ad.
  showing_ = showing;
  const std::uint64_t id = showing.id;

  // Scheduled before any close, so displayed precedes hidden even if the viewer closes the ad at
  // this same time.
  at(start, [this, kind, unit] {
    KindState& s = kinds_[index(kind)];
    record("ad-displayed", kind, unit);
    s.events->displayed.raise(unit, info(unit));
    if (kind == platform::AdKind::Rewarded) s.events->revenuePaid.raise(unit, info(unit));
  });
  if (kind == platform::AdKind::Interstitial) {
    at(start + kInterstitialSeconds, [this, id] { close(id); });
  } else if (viewer_ == AdViewer::CloseEarly) {
    at(start + kCloseEarlySeconds, [this, id] { close(id); });
  } else {
    // For a rewarded ad shown at 10, the reward comes at 15 and the close at 16; WatchTwice adds a
    // second reward at 15.5. CloseEarly, above, closes it at 12 with no reward.
    at(start + kRewardSeconds, [this, id] { grantReward(id); });
    if (viewer_ == AdViewer::WatchTwice) {
      at(start + kRewardSeconds + kCloseAfterRewardSeconds / 2, [this, id] { grantReward(id); });
    }
    at(start + kRewardSeconds + kCloseAfterRewardSeconds, [this, id] { close(id); });
  }
}

// False once a close was requested, so a reward due before that close in the same poll is refused.
bool SimulatedAdSdk::current(std::uint64_t showing) const {
  return showing_ && showing_->id == showing && !showing_->closing;
}

void SimulatedAdSdk::grantReward(std::uint64_t showing) {
  if (!current(showing)) return;
  showing_->rewarded = true;
  // Copied because a handler of the event may end the showing, for example through attach.
  const std::string unit = showing_->unit;
  record("ad-reward", platform::AdKind::Rewarded, unit);
  kinds_[index(platform::AdKind::Rewarded)].events->rewardReceived.raise(
      unit, platform::AdReward{"reward", 1}, info(unit));
}

void SimulatedAdSdk::close(std::uint64_t showing) {
  // Compares the id only: a showing marked as closing must still pass here, while the automatic
  // close left over from an ad the viewer closed finds another id or none.
  if (!showing_ || showing_->id != showing) return;
  const platform::AdKind kind = showing_->kind;
  const std::string unit = showing_->unit;
  // Cleared before hidden is raised, so that its handler can show the next ad at once; kind and
  // unit are copied out first for that reason.
  showing_.reset();
  record("ad-hidden", kind, unit);
  kinds_[index(kind)].events->hidden.raise(unit, info(unit));
}

std::optional<DisplayedAd> SimulatedAdSdk::displayed() const {
  if (!showing_ || showing_->closing) return std::nullopt;
  DisplayedAd ad;
  ad.kind = showing_->kind;
  ad.unit = showing_->unit;
  if (ad.kind == platform::AdKind::Rewarded && !showing_->rewarded) {
    // Shown at 10 and asked at 12, this gives 3. The floor of zero covers a reward that is due but
    // not yet delivered.
    ad.secondsToReward = std::max(0.0, showing_->rewardAt - now());
  }
  ad.closable = ad.kind == platform::AdKind::Interstitial || showing_->rewarded;
  return ad;
}

bool SimulatedAdSdk::closeDisplayed() {
  if (!showing_ || showing_->closing) return false;
  // Takes the ad off the screen at once for displayed and adOnScreen, and makes a second tap
  // return false. showing_ itself stays until the queued close runs, so another show before then
  // still fails.
  showing_->closing = true;
  const std::uint64_t id = showing_->id;
  at(now(), [this, id] { close(id); });
  return true;
}

bool SimulatedAdSdk::clickDisplayed() {
  if (!showing_ || showing_->closing) return false;
  const platform::AdKind kind = showing_->kind;
  const std::string unit = showing_->unit;
  // Kind and unit are captured by value, so the click is delivered even if the showing has ended
  // by then.
  at(now(), [this, kind, unit] { kinds_[index(kind)].events->clicked.raise(unit, info(unit)); });
  return true;
}

}  // namespace host
