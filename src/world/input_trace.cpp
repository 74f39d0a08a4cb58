/*
 * Writes one journal line for a tap, choosing its kind by whether the touch reached its target
 * and, if it did not, adding the reason.
 */
#include "world/input_trace.h"

#include "engine/object.h"

namespace cli {

namespace {

// Empty for Tapped, which traceTap() handles before asking. A cover with no known object is
// written as "covered-by ?".
std::string ignoredBecause(const screen::Touch& touch) {
  switch (touch.result) {
    case screen::TouchResult::Tapped:
      break;
    case screen::TouchResult::UnderAd:
      return "under-ad";
    case screen::TouchResult::Covered:
      return "covered-by " + (touch.by ? touch.by->path() : std::string("?"));
    case screen::TouchResult::Hidden:
      return "hidden";
    case screen::TouchResult::NotInteractable:
      return "not-interactable";
    case screen::TouchResult::Missed:
      return "missed";
  }
  return {};
}

}  // namespace

void traceTap(host::Journal& journal, const std::string& target, const std::string* argument,
              const screen::Touch& touch) {
  if (touch.tapped()) {
    journal.record("tap", argument ? target + " " + *argument : target);
  } else {
    journal.record("tap-ignored", target + " " + ignoredBecause(touch));
  }
}

}  // namespace cli
