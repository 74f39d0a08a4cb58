#pragma once

#include <filesystem>
#include <memory>

#include "engine/runtime.h"
#include "preview/extras.h"
#include "preview/png_writer.h"

namespace preview {

class Painter;

// Renders the app's screen offscreen, at one screen pixel per image pixel, into an ARGB8888
// surface with SDL's software renderer; no display is needed. Pictures and fonts are loaded
// once and kept for the next shots.
class Screenshotter {
 public:
  // Throws std::runtime_error when the renderer cannot be made or the font is missing.
  Screenshotter(std::filesystem::path contentDir, int screenWidth, int screenHeight);
  ~Screenshotter();
  Screenshotter(const Screenshotter&) = delete;
  Screenshotter& operator=(const Screenshotter&) = delete;

  // Follows a change of the screen's size; the next shot has the new size.
  void resize(int screenWidth, int screenHeight);
  int width() const { return width_; }
  int height() const { return height_; }

  // Draws the screen; the surface stays the screenshotter's and holds the picture until the
  // next call.
  const SDL_Surface& render(const engine::Runtime& runtime, const Extras& extras);
  // Draws the screen and writes it as a PNG file. Throws std::runtime_error, naming the file,
  // when it cannot be written.
  void save(const engine::Runtime& runtime, const Extras& extras,
            const std::filesystem::path& pngFile);

 private:
  struct Target;

  std::filesystem::path contentDir_;
  int width_;
  int height_;
  std::unique_ptr<Target> target_;
  PngEncoder png_;
};

}  // namespace preview
