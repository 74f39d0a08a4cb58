#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/runtime.h"
#include "host/screen/simulated_screen.h"
#include "preview/extras.h"
#include "render/resources.h"
#include "screen/layout.h"

namespace preview {

// What the window's inspector shows of a point of the app's screen.
struct PointInspection {
  std::string text;
  // The rectangle of the object there, in screen pixels; none for no object.
  std::optional<screen::ScreenRect> rect;
};

// What the preview window runs: one app process in its simulated world. All calls come from the
// window's thread, between its frames.
class PreviewTarget {
 public:
  virtual ~PreviewTarget() = default;
  // The app process on screen.
  virtual engine::Runtime& runtime() = 0;
  // The phone's screen that shows it, which decides where a click and the back key go.
  virtual host::SimulatedScreen& screen() = 0;
  // Advances the world and the app by one frame, `seconds` of real time after the last one.
  virtual void frame(double seconds) = 0;
  // What the world shows over the app now.
  virtual const Extras& extras() = 0;
  // The user pressed the back key. The screen decides where it goes: to the app, or to a
  // displayed ad's own screen, which ignores it; a target may note where it went.
  virtual void back() { screen().back(); }
  // The user pressed the close control of the displayed ad.
  virtual void tapAdClose() = 0;
  // The user pressed the displayed ad itself, anywhere but its close control.
  virtual void tapAd() {}
  // True once the window should close on its own, e.g. when the app has quit.
  virtual bool finished() { return runtime().quitRequested(); }

  // The user's inputs. They reach the app through the screen; a host may note them as well.
  // A finger lifted at (x, y) on `aim`, the button it was pressed on.
  virtual screen::Touch touch(float x, float y, const engine::Object* aim) {
    return screen().touch(x, y, aim);
  }
  virtual void setFocus(bool focused) { runtime().setFocus(focused); }

  // The window's keys for the host's tools: R starts and stops a recording of the session,
  // S saves a screenshot. A host without them ignores the keys.
  virtual void toggleRecording() {}
  virtual bool recording() const { return false; }
  virtual void saveShot() {}

  // The window showed a new frame, the `framesDrawn`-th it drew; frames that would show nothing
  // new are not drawn (see render::Renderer).
  virtual void shown(std::uint64_t framesDrawn) { (void)framesDrawn; }

  // The I key's inspector: what is at the point (x, y) of the screen, in screen pixels. A target
  // without one shows nothing.
  virtual PointInspection inspect(float x, float y) {
    (void)x;
    (void)y;
    return {};
  }
  // What the window shows over its top while it is not empty: the problems of a change of the
  // content that was not taken up. Valid until the next frame.
  virtual std::string_view notice() { return {}; }
  // The drawing's resources for a content whose pictures or font changed, once each (read off
  // the window's thread); null when nothing changed.
  virtual std::unique_ptr<render::Resources> takeResources() { return nullptr; }
};

// Window pixels per screen pixel, usually; and the most window pixels that a screen takes from
// top to bottom, so that the window fits a desktop.
inline constexpr float kUsualWindowScale = 0.35f;
inline constexpr float kTallestWindowScreen = 820.0f;

struct WindowOptions {
  // Where the app's pictures are: `<contentDir>/pictures/<name>.png`.
  std::filesystem::path contentDir;
  int screenWidth = 1080;
  int screenHeight = 2340;
  // Window pixels per screen pixel.
  float scale = kUsualWindowScale;
  std::string title = "companion preview";
};

// Where the app's screen sits in the window: the screen scaled, inside a dark phone frame.
struct WindowGeometry {
  int width = 0;
  int height = 0;
  int originX = 0;  // the screen's top-left corner in the window
  int originY = 0;
  float scale = 1.0f;

  float toScreenX(float windowX) const { return (windowX - static_cast<float>(originX)) / scale; }
  float toScreenY(float windowY) const { return (windowY - static_cast<float>(originY)) / scale; }
  float toWindowX(float screenX) const { return static_cast<float>(originX) + screenX * scale; }
  float toWindowY(float screenY) const { return static_cast<float>(originY) + screenY * scale; }
};
WindowGeometry windowGeometry(const WindowOptions& options);
// The window's scale for a screen of that height: the usual one, or less for a screen that would
// take more than kTallestWindowScreen window pixels.
float fittingScale(int screenHeight);

// Opens a phone-shaped window and runs the target in real time at its frame rate (60 by
// default) until the window is closed or the target is finished. A click is a finger on the
// target's screen, which counts when it is pressed and released on the same thing; Escape is the
// back key, the window's focus is the app's focus. P pauses and resumes the app, N then moves it
// on by one frame; R and S are the target's recording and screenshot; I shows and hides the
// inspector of the point under the pointer, with an outline around what is there. The target's
// notice shows over the window's top, and new resources it gives are drawn with from the next
// frame on. The title names the scene and the keys. A click that the screen gives to a displayed
// ad goes to the target's ad controls (the ad or its close control); the back key never reaches
// the app while an ad is shown. Returns 0 when it ended normally, 1 with a message on standard
// error when the window cannot be made.
int runWindow(PreviewTarget& target, const WindowOptions& options);

}  // namespace preview
