#include "world/input_trace.h"

#include "engine/object.h"

namespace cli {

namespace {

std::string ignoredBecause(const host::Touch& touch) {
  switch (touch.result) {
    case host::TouchResult::Tapped:
      break;
    case host::TouchResult::UnderAd:
      return "under-ad";
    case host::TouchResult::Covered:
      return "covered-by " + (touch.by ? touch.by->path() : std::string("?"));
    case host::TouchResult::Hidden:
      return "hidden";
    case host::TouchResult::NotInteractable:
      return "not-interactable";
    case host::TouchResult::Missed:
      return "missed";
  }
  return {};
}

}  // namespace

void traceTap(host::Journal& journal, const std::string& target, const std::string* argument,
              const host::Touch& touch) {
  if (touch.tapped()) {
    journal.record("tap", argument ? target + " " + *argument : target);
  } else {
    journal.record("tap-ignored", target + " " + ignoredBecause(touch));
  }
}

}  // namespace cli
