/*
 * Adds the simulated world's intent lines, ad and toasts to a frame that an AppDrawing is
 * building, and composes the whole frame around them. Positions are computed in the phone's screen
 * pixels, while laid-out text blocks are measured in target pixels, so the code divides by the
 * viewport's scale to go back. Sizes derive from the screen's short side. The order of the calls
 * decides what covers what.
 */
#include "preview/extras_drawing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "host/screen/ad_layout.h"

namespace preview {

namespace {

using screen::ScreenRect;

constexpr render::Rgba kAdBackground{20, 22, 30, 255};
constexpr render::Rgba kAdText{235, 235, 240, 255};
constexpr render::Rgba kAdMuted{150, 150, 165, 255};
constexpr render::Rgba kCloseFill{240, 240, 240, 255};
constexpr render::Rgba kCloseMark{20, 22, 30, 255};
// Toasts and intent boxes are translucent, so what was drawn before them shows through; the ad's
// background is opaque.
constexpr render::Rgba kToastFill{50, 50, 50, 235};
constexpr render::Rgba kIntentFill{0, 0, 0, 180};
constexpr render::Rgba kWhite{255, 255, 255, 255};

// Slots of the texts drawn for the extras, all owned by the drawing.
enum ExtraSlot { kIntentSlot = 0, kToastSlot = 100, kAdSlot = 200 };

void drawIntents(screen::AppDrawing& drawing, const Extras& extras) {
  // A strip across the top, one box per line, oldest first.
  const screen::Viewport& viewport = drawing.viewport();
  const float w = static_cast<float>(viewport.screenWidth);
  const float side = drawing.shortSide();  // sizes follow the short side
  const float pad = 0.015f * side;
  // The text is laid out at its size on the target: a short side of 1080 at scale 0.5 gives 14.04,
  // so 14.
  const int fontSize = static_cast<int>(std::lround(0.026f * side * viewport.scale));
  // Only the width of the converted rectangle is used. It leaves 2 * pad on each side: one outside
  // the box and one between its edge and the text.
  const int wrapWidth = drawing.toTarget(ScreenRect{2 * pad, 0.0f, w - 4 * pad, 0.0f}).width;
  float y = 0.04f * static_cast<float>(viewport.screenHeight);
  // With 5 intents and 3 shown, this starts at index 2. Slots count from there, so they stay 0 to
  // 2 however long the list grows.
  const std::size_t first =
      extras.intents.size() > kShownIntents ? extras.intents.size() - kShownIntents : 0;
  for (std::size_t i = first; i < extras.intents.size(); ++i) {
    const render::TextBlock& block =
        drawing.layOut(&drawing, kIntentSlot + static_cast<int>(i - first), extras.intents[i],
                       render::TextStyle{fontSize, wrapWidth, engine::TextAlign::Left});
    // A line without glyphs gets no box, and y stays put, so it leaves no gap.
    if (block.glyphs.empty()) continue;
    const float textHeight = static_cast<float>(block.height) / viewport.scale;
    drawing.fill(ScreenRect{pad, y, w - 2 * pad, textHeight + 2 * pad}, kIntentFill);
    const render::PixelRect at = drawing.toTarget(ScreenRect{2 * pad, y + pad, 0.0f, 0.0f});
    drawing.drawBlock(block, at.x, at.y, kWhite);
    // The box is textHeight + 2 * pad tall, so this leaves half a pad between boxes.
    y += textHeight + 2.5f * pad;
  }
}

void drawAd(screen::AppDrawing& drawing, const AdOnScreen& ad) {
  const screen::Viewport& viewport = drawing.viewport();
  const float w = static_cast<float>(viewport.screenWidth);
  const float h = static_cast<float>(viewport.screenHeight);
  const float side = drawing.shortSide();
  const auto size = [side](float fraction) {
    return static_cast<int>(std::lround(fraction * side));
  };
  // A band takes its top and height as fractions of the screen's height, and leaves 6% of the
  // width free on either side.
  const auto band = [w, h](float top, float height) {
    return ScreenRect{0.06f * w, top * h, 0.88f * w, height * h};
  };
  // Covers the whole screen, the app and the intent lines included, so this must come before the
  // ad's texts.
  drawing.fill(ScreenRect{0.0f, 0.0f, w, h}, kAdBackground);

  const bool rewarded = ad.kind == platform::AdKind::Rewarded;
  drawing.drawText(&drawing, kAdSlot, "Ad", size(0.035f), engine::TextAlign::Left, kAdMuted,
                   band(0.05f, 0.04f));
  drawing.drawText(&drawing, kAdSlot + 1, rewarded ? "Rewarded ad" : "Interstitial ad", size(0.08f),
                   engine::TextAlign::Center, kAdText, band(0.36f, 0.08f));
  drawing.drawText(&drawing, kAdSlot + 2, "unit " + ad.unit, size(0.035f),
                   engine::TextAlign::Center, kAdMuted, band(0.45f, 0.04f));
  if (ad.rewardIn) {
    // Rounds up, so 2.1 s left reads as 3 s and "Reward earned" appears only when nothing is left.
    // A negative rest counts as 0.
    const int seconds = static_cast<int>(std::ceil(std::max(*ad.rewardIn, 0.0)));
    const std::string countdown =
        seconds > 0 ? "Reward in " + std::to_string(seconds) + " s" : "Reward earned";
    drawing.drawText(&drawing, kAdSlot + 3, countdown, size(0.055f), engine::TextAlign::Center,
                     kAdText, band(0.55f, 0.06f));
  }

  const ScreenRect close = host::adCloseRect(viewport.screenWidth, viewport.screenHeight);
  drawing.fill(close, kCloseFill);
  drawing.drawText(&drawing, kAdSlot + 4, "\u00d7",
                   static_cast<int>(std::lround(close.height * 0.8f)), engine::TextAlign::Center,
                   kCloseMark, close);
}

void drawToasts(screen::AppDrawing& drawing, const Extras& extras) {
  // Stacked up from near the bottom, the newest lowest, as a phone shows them.
  const screen::Viewport& viewport = drawing.viewport();
  const float w = static_cast<float>(viewport.screenWidth);
  const float side = drawing.shortSide();
  const float pad = 0.025f * side;
  const int fontSize = static_cast<int>(std::lround(0.035f * side * viewport.scale));
  const int wrapWidth = drawing.toTarget(ScreenRect{0.0f, 0.0f, 0.8f * w, 0.0f}).width;
  float bottom = 0.9f * static_cast<float>(viewport.screenHeight);
  const std::size_t shown = std::min(extras.toasts.size(), kShownToasts);
  for (std::size_t k = 0; k < shown; ++k) {
    // k counts back from the newest toast, which therefore has slot 0 and the lowest place.
    const render::TextBlock& block = drawing.layOut(
        &drawing, kToastSlot + static_cast<int>(k), extras.toasts[extras.toasts.size() - 1 - k],
        render::TextStyle{fontSize, wrapWidth, engine::TextAlign::Center});
    if (block.glyphs.empty()) continue;
    const float textWidth = static_cast<float>(block.width) / viewport.scale;
    const float textHeight = static_cast<float>(block.height) / viewport.scale;
    // The box is built upwards from its lower edge and centred on the text's real width, so a
    // short toast gets a narrow box.
    const ScreenRect box{(w - textWidth) / 2 - pad, bottom - textHeight - 2 * pad,
                         textWidth + 2 * pad, textHeight + 2 * pad};
    drawing.fill(box, kToastFill);
    const render::PixelRect at = drawing.toTarget(ScreenRect{box.x + pad, box.y + pad, 0.0f, 0.0f});
    drawing.drawBlock(block, at.x, at.y, kWhite);
    // The next, older toast ends one pad above this box.
    bottom = box.y - pad;
  }
}

}  // namespace

// The ad comes after the intents and hides them; the toasts come last and stay visible over an ad.
void drawExtras(screen::AppDrawing& drawing, const Extras& extras) {
  drawIntents(drawing, extras);
  if (extras.ad) drawAd(drawing, *extras.ad);
  drawToasts(drawing, extras);
}

void drawSimulatedScreen(screen::AppDrawing& drawing, const engine::Runtime& runtime,
                         const Extras& extras, const screen::Viewport& viewport,
                         render::Rgba surround, render::DrawList& list,
                         const std::function<void(render::DrawList&)>& above) {
  drawing.begin(viewport, surround, list);
  drawing.drawApp(runtime);
  drawExtras(drawing, extras);
  // A clip left in the list would cut what `above` adds, which may lie outside the phone's screen.
  list.setClip(std::nullopt);
  // Calling an empty std::function would throw, and the parameter is empty by default.
  if (above) above(list);
  drawing.end();
}

}  // namespace preview
