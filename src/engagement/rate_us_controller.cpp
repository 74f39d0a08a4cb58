/*
 * Drives the rate-us dialog, from keeping one instance per process to submitting a rating.
 * ClickToRate compares the tapped star with rating to decide which stars to recolour, and reveals
 * the submit button. SubmitRateFunction then acts on the rating left by the last tap. A missing
 * star, panel or element is reported as an error and ends the step at that point.
 */
#include "engagement/rate_us_controller.h"

#include <string>

#include "engine/object.h"
#include "engine/runtime.h"
#include "platform/device.h"

namespace engagement {

namespace {

// The kept dialog of the process; reads as unset once its object is destroyed.
struct KeptRateUs {
  engine::ComponentRef<RateUsController> instance;
};

constexpr int kStarCount = 5;
constexpr float kHideDelaySeconds = 0.5f;
constexpr const char* kStorePrefix = "market://details?id=";

}  // namespace

void RateUsController::describe(engine::TypeBuilder<RateUsController>& t) {
  t.required("stars", &RateUsController::stars)
      .required("BtnRateSubmit", &RateUsController::BtnRateSubmit)
      .required("Thankyou", &RateUsController::Thankyou)
      .op("ShowRateUs", &RateUsController::ShowRateUs)
      .op("HideRateUs", &RateUsController::HideRateUs)
      .op("ClickToRate", &RateUsController::ClickToRate)
      .op("SubmitRateFunction", &RateUsController::SubmitRateFunction);
}

RateUsController* RateUsController::Instance(engine::Runtime& runtime) {
  return runtime.global<KeptRateUs>().instance.get();
}

void RateUsController::awake() {
  auto& kept = runtime().global<KeptRateUs>().instance;
  // The reference reads as unset once the kept object is destroyed, so the next dialog created
  // then takes its place.
  if (kept && kept.get() != this) {
    runtime().destroy(object());
    return;
  }
  runtime().keepAcrossLoads(object());
  kept = this;
}

engine::Object* RateUsController::panel() const {
  engine::Object* holder = object().child(0);
  return holder ? holder->child(0) : nullptr;
}

void RateUsController::ShowRateUs() {
  if (engine::Object* p = panel()) {
    p->setShown(true);
  } else {
    reportError("no panel to show (first child of the first child)");
  }
}

void RateUsController::HideRateUs() {
  if (engine::Object* p = panel()) {
    p->setShown(false);
  } else {
    reportError("no panel to hide (first child of the first child)");
  }
}

bool RateUsController::paint(int index, const engine::Color32& colour) {
  engine::Image* image = star(index);
  if (!image) return false;
  image->color = colour.toColor();
  return true;
}

engine::Image* RateUsController::star(int index) {
  // Only the upper bound is checked, so index must not be negative; ClickToRate passes 0 to 4.
  engine::Image* image = index < static_cast<int>(stars.size())
                             ? stars[static_cast<std::size_t>(index)].get()
                             : nullptr;
  if (!image) reportError("star " + std::to_string(index) + " is not set");
  return image;
}

void RateUsController::ClickToRate(int n) {
  if (n < 1 || n > kStarCount) {
    reportError("ClickToRate(" + std::to_string(n) + ") is not a star 1 to 5");
    return;
  }
  // Makes the first tap count as a raise: for star 3 rating becomes 2, so stars 0 to 2 are painted
  // on and rating ends at 3.
  if (firstClick) rating = n - 1;

  if (rating < n) {
    for (int i = 0; i < n; ++i) {
      if (!paint(i, starOnColor)) return;
    }
    rating = n;
  } else if (rating > n) {
    // Going from 5 to 2 paints indexes 4, 3 and 2 off and leaves 0 and 1 as they are.
    for (int i = kStarCount - 1; i >= n; --i) {
      if (!paint(i, starOffColor)) return;
    }
    rating = n;
  } else {
    // A second tap on the same star flips that star's colour alone; rating stays n.
    engine::Image* tapped = star(n - 1);
    if (!tapped) return;
    const bool isOn = engine::approximatelyEqual(tapped->color, starOnColor.toColor());
    tapped->color = (isOn ? starOffColor : starOnColor).toColor();
  }

  if (!BtnRateSubmit) return reportUnset("BtnRateSubmit");
  BtnRateSubmit->setShown(true);
  // Reached only when the whole tap worked, so after an early return the next tap still counts as
  // the first.
  firstClick = false;
}

void RateUsController::SubmitRateFunction() {
  const int submitted = rating;
  invoke("HideRateUs", kHideDelaySeconds);
  if (submitted > 3) {
    auto& device = runtime().services().get<platform::Device>();
    device.openUrl(kStorePrefix + device.applicationIdentifier());
  }
  // Checked last, so a missing element stops neither the hiding nor the store page.
  if (!Thankyou) return reportUnset("Thankyou");
  Thankyou->setShown(true);
}

}  // namespace engagement
