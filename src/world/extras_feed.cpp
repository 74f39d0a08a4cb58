/*
 * Turns the world's journal and ad state into the overlay the preview draws. The journal listener
 * adds to lines_ as entries are written; current() drops the old lines, rebuilds the texts of
 * extras_ only when lines_.changed is set, and reads the ad afresh on each call. The reference it
 * returns is to extras_, which the next call may alter.
 */
#include "world/extras_feed.h"

#include <algorithm>
#include <variant>

#include "host/journal.h"
#include "host/sim_ad_sdk.h"

namespace cli {

namespace {

// A text on one line: its line feeds become spaces.
std::string oneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// An intent's or a URI's line as the trace writes it, each value on one line.
std::string intentLine(const host::IntentStarted& intent) {
  std::string pairs;
  for (const auto& [name, value] : intent.fields) {
    if (!pairs.empty()) pairs += ' ';
    pairs += name + "=" + host::Journal::quote(oneLine(value));
  }
  return "intent " + pairs;
}
std::string uriLine(const host::UriOpened& uri) {
  return "uri " + host::Journal::quote(oneLine(uri.uri));
}

// Appends, then drops from the front until at most `count` lines remain, so the newest survive.
template <class Lines>
void keepLast(Lines& lines, typename Lines::value_type line, std::size_t count) {
  lines.push_back(std::move(line));
  while (lines.size() > count)
    lines.pop_front();
}

}  // namespace

ExtrasFeed::ExtrasFeed(World& world) : world_(world) {
  journalListener_ = world.journal().addListener([this](const host::JournalEntry& e) {
    if (const auto* toast = std::get_if<host::ToastShown>(&e.typed)) {
      keepLast(lines_.toasts, {e.time, toast->text}, preview::kShownToasts);
    } else if (const auto* intent = std::get_if<host::IntentStarted>(&e.typed)) {
      keepLast(lines_.intents, {e.time, intentLine(*intent)}, preview::kShownIntents);
    } else if (const auto* uri = std::get_if<host::UriOpened>(&e.typed)) {
      keepLast(lines_.intents, {e.time, uriLine(*uri)}, preview::kShownIntents);
    } else {
      // Other entries must not set `changed`, or each would force a copy of lines that did not
      // change.
      return;
    }
    lines_.changed = true;
  });
}

const preview::Extras& ExtrasFeed::current() {
  const double now = world_.now();
  Lines& lines = lines_;
  const auto expire = [&](std::deque<Line>& list, double seconds) {
    // Lines are appended as they come, so the front is the oldest and the loop can stop at the
    // first one young enough. A toast exactly 3.5 seconds old still stays.
    while (!list.empty() && now - list.front().time > seconds) {
      list.pop_front();
      lines.changed = true;
    }
  };
  expire(lines.toasts, kToastSeconds);
  expire(lines.intents, kIntentSeconds);
  if (lines.changed) {
    lines.changed = false;
    extras_.toasts.clear();
    for (const auto& l : lines.toasts)
      extras_.toasts.push_back(l.text);
    extras_.intents.clear();
    for (const auto& l : lines.intents)
      extras_.intents.push_back(l.text);
  }

  if (auto ad = world_.ads().displayed()) {
    // Replaced only when the kind or unit differs, which also clears an old countdown; for the
    // same rewarded ad only rewardIn is refreshed below.
    if (!extras_.ad || extras_.ad->kind != ad->kind || extras_.ad->unit != ad->unit) {
      extras_.ad = preview::AdOnScreen{ad->kind, ad->unit, std::nullopt};
    }
    if (ad->kind == platform::AdKind::Rewarded) extras_.ad->rewardIn = ad->secondsToReward;
  } else {
    extras_.ad.reset();
  }
  return extras_;
}

}  // namespace cli
