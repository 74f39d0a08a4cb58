#pragma once

#include <filesystem>
#include <memory>

#include "engine/runtime.h"
#include "preview/extras.h"
#include "preview/pixel_rows.h"
#include "preview/png_writer.h"

namespace preview {

// Renders the app's screen offscreen with the renderer, at one screen pixel per image pixel,
// through a headless OpenGL ES context: no display server is needed. The font, the glyphs and the
// pictures are loaded once and kept for the next shots. Drawing and reading back happen on the
// calling thread; the thread's current context, if it has one (the preview window's), is current
// again when a call returns.
class Screenshotter {
 public:
  // Throws std::runtime_error when there is no headless OpenGL ES context or the content's font
  // cannot be read.
  Screenshotter(const std::filesystem::path& contentDir, int screenWidth, int screenHeight);
  ~Screenshotter();
  Screenshotter(const Screenshotter&) = delete;
  Screenshotter& operator=(const Screenshotter&) = delete;

  // Follows a change of the screen's size; the next shot has the new size.
  void resize(int screenWidth, int screenHeight);
  int width() const { return width_; }
  int height() const { return height_; }

  // Draws the screen; the picture stays the screenshotter's until the next call.
  const Pixels& render(const engine::Runtime& runtime, const Extras& extras);
  // Draws the screen and writes it as a PNG file. Throws std::runtime_error, naming the file,
  // when it cannot be written.
  void save(const engine::Runtime& runtime, const Extras& extras,
            const std::filesystem::path& pngFile);

 private:
  struct Device;

  int width_;
  int height_;
  std::unique_ptr<Device> device_;
  Pixels pixels_;
  PngEncoder png_;
};

}  // namespace preview
