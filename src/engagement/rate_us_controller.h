#pragma once

#include <vector>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/component_type.h"
#include "engine/ref.h"

namespace engine {
class Runtime;
}

namespace engagement {

// The app's one rate-us dialog: five star images acting as buttons, a submit button and a
// thank-you element, inside a panel that is the first child of the first child of this object.
// The first dialog created is kept across scene loads and reached through Instance(runtime());
// a later copy destroys its own object as soon as it is created.
//
// Tapping stars colours them by fixed rules (raise, lower, or toggle of the same star); submit
// hides the dialog half a second later and, for a rating of 4 or 5, opens the app's store page.
class RateUsController : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<RateUsController>& t);

  // The kept dialog of this app process, or nullptr before one was created (or once its object
  // has been destroyed).
  static RateUsController* Instance(engine::Runtime& runtime);

  // The five star images, first star at index 0.
  std::vector<engine::ImageRef> stars;
  // Shown after any star tap.
  engine::ObjectRef BtnRateSubmit;
  // Shown on submit.
  engine::ObjectRef Thankyou;

  // Shows / hides the panel. HideRateUs is also the target of the delayed call made on submit.
  void ShowRateUs();
  void HideRateUs();
  // n: the tapped star, 1 for the first to 5 for the last.
  void ClickToRate(int n);
  void SubmitRateFunction();

  // Read-only state, for tests and the host's views.
  int currentRating() const { return rating; }
  bool isFirstClick() const { return firstClick; }
  // The panel: the first child of the first child of this object, or nullptr.
  engine::Object* panel() const;

  static constexpr engine::Color32 starOnColor{255, 255, 225, 255};
  static constexpr engine::Color32 starOffColor{31, 9, 9, 100};

 protected:
  void awake() override;

 private:
  // The star image at `index`, or nullptr with an error line when it is missing.
  engine::Image* star(int index);
  // Paints the star; false (with the error line) when it is missing.
  bool paint(int index, const engine::Color32& colour);

  bool firstClick = true;
  int rating = 0;
};

}  // namespace engagement
