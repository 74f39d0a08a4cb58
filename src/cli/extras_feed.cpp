/*
 * Collects toasts and intents from the world's journal and turns them, with the ad on display,
 * into the extras a preview shows. A listener fills shared queues as entries arrive; current()
 * drops the expired lines, rebuilds the texts only if something changed, and returns a reference
 * to an object that its next call updates in place.
 */
#include "cli/extras_feed.h"

#include <nlohmann/json.hpp>

#include "host/journal.h"
#include "host/sim_ad_sdk.h"

namespace cli {

namespace {

// The text of a journal detail written as a JSON string literal.
std::string unquoted(const std::string& detail) {
  // Parses without exceptions: a detail that is no JSON string is returned as it stands.
  const auto text = nlohmann::json::parse(detail, nullptr, false);
  return text.is_string() ? text.get<std::string>() : detail;
}

// An intent's pairs on one line: its escaped line feeds become spaces.
std::string oneLine(const std::string& text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      line += ' ';
      ++i;
    } else {
      line += text[i];
    }
  }
  return line;
}

template <class Lines>
void keepLast(Lines& lines, std::size_t count) {
  while (lines.size() > count)
    lines.pop_front();
}

}  // namespace

ExtrasFeed::ExtrasFeed(World& world) : world_(world) {
  // The listener holds the queues weakly, so an entry that arrives after the feed is gone is
  // ignored.
  std::weak_ptr<Lines> weak = lines_;
  world.journal().addListener([weak](const host::JournalEntry& e) {
    const auto lines = weak.lock();
    if (!lines) return;
    if (e.kind == "toast") {
      lines->toasts.push_back({e.time, unquoted(e.detail)});
      keepLast(lines->toasts, preview::kShownToasts);
      lines->changed = true;
    } else if (e.kind == "intent" || e.kind == "uri") {
      lines->intents.push_back({e.time, oneLine(e.kind + " " + e.detail)});
      keepLast(lines->intents, preview::kShownIntents);
      lines->changed = true;
    }
  });
}

const preview::Extras& ExtrasFeed::current() {
  const double now = world_.now();
  Lines& lines = *lines_;
  const auto expire = [&](std::deque<Line>& list, double seconds) {
    // Lines stand in order of arrival, so the check can stop at the first one still young enough.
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
    // The entry is replaced only when kind or unit differs; a rewarded ad's seconds to its reward
    // are refreshed on each call.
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
