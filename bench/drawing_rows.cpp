/*
 * Measures drawing on a headless context first, then the preview's start through SDL windows. In
 * the first part a full page, a plain clear and an idle frame share one context and one target, so
 * that their times can be compared. In the second part each sample makes a new world and window,
 * and a bare window is timed next to it. GL objects live in inner scopes in both parts, so that
 * they end while their context still exists.
 */
#include "drawing_rows.h"

#include <SDL.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "cli/preview_session.h"
#include "guide_world.h"
#include "host/desktop_device.h"
#include "preview/frame_drawing.h"
#include "preview/window.h"
#include "render/headless_context.h"
#include "samples.h"
#include "world/world.h"

namespace bench {

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 2340;
constexpr int kFramesPerBatch = 50;
// An idle frame draws nothing and is short, so a batch takes many more of them to give the clock
// something to measure.
constexpr int kIdleFramesPerBatch = 2000;

// The preview's session, closed as soon as the window showed its first frame.
class FirstFrame : public cli::PreviewSession {
 public:
  // The start time comes from the caller, who reads the clock before the world exists, so the
  // world's own start is part of the result.
  FirstFrame(cli::World& world, Clock::time_point start)
      : PreviewSession(world, {}), start_(start) {}
  bool finished() override { return seconds_ > 0.0; }
  void shown(std::uint64_t) override {
    // 0.0 stands for "no frame yet". Only the first frame sets the time; later ones leave it as it
    // is.
    if (seconds_ == 0.0) seconds_ = secondsSince(start_);
  }
  double seconds() const { return seconds_; }

 private:
  Clock::time_point start_;
  double seconds_ = 0.0;
};

double previewFirstFrame(const Options& options) {
  cli::WorldOptions o;
  o.content = options.content;
  const Clock::time_point start = Clock::now();
  cli::World world(o);
  if (!world.start()) throw std::runtime_error("the app does not start");
  FirstFrame target(world, start);
  preview::WindowOptions window;
  window.contentDir = options.content;
  // A run that ends with 0 without having shown a frame leaves the seconds at 0.0. It counts as a
  // failure too, so no zero sample reaches the median.
  if (preview::runWindow(target, window) != 0 || target.seconds() == 0.0) {
    throw std::runtime_error("the preview showed no frame");
  }
  world.stop();
  return target.seconds();
}

// An SDL window of the preview's size with an OpenGL ES 3 context, one cleared frame shown.
double bareWindow() {
  const Clock::time_point start = Clock::now();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
  // SDL applies these attributes when it creates the window and the context, so they have to be
  // set before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  const preview::WindowGeometry g = preview::windowGeometry(preview::WindowOptions{});
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        g.width, g.height, SDL_WINDOW_OPENGL);
  if (!window) throw std::runtime_error(SDL_GetError());
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) throw std::runtime_error(SDL_GetError());
  {
    // The backend lives in this block so that it is destroyed before its context is deleted below.
    const render::Target target{g.width, g.height, false};
    render::GlesBackend backend;
    backend.clear(render::Rgba{18, 18, 20, 255}, target);
    SDL_GL_SwapWindow(window);
  }
  // Read before the teardown, as previewFirstFrame's time also ends at the shown frame and leaves
  // out closing the window.
  const double seconds = secondsSince(start);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return seconds;
}

}  // namespace

std::vector<Row> drawingRows(const Options& options) {
  auto world = worldOnAGuideTip(options.content);
  auto made = render::HeadlessContext::create();
  if (!made) throw std::runtime_error(made.error().message);
  const auto context = std::move(made).value();
  std::vector<double> page, clear, idle;
  {
    // The framebuffer and the drawing end with this block, while the context, declared outside it,
    // is still alive.
    const render::OffscreenFramebuffer framebuffer(kWidth, kHeight);
    framebuffer.bind();
    preview::FrameDrawing drawing(options.content);
    drawing.renderer().contextReady();
    const render::Target target{kWidth, kHeight, true};
    const screen::Viewport viewport{kWidth, kHeight, 1.0f, 0, 0, kWidth, kHeight};
    const preview::Extras none;
    const auto drawPage = [&] {
      // The world does not advance here, so without this the page would be found unchanged and the
      // batch would time idle frames.
      drawing.renderer().invalidate();
      drawing.drawIfChanged(*world->runtime(), none, viewport, render::Rgba{}, target);
    };
    // Warm: the glyphs baked, the pictures uploaded.
    drawPage();
    render::HeadlessContext::finish();
    // Each frame is flushed, as a swap sends it, and a batch is waited for at its end: a frame's
    // time is the rasteriser's throughput, not the latency of waiting for every frame.
    for (int round = 0; round < options.rounds(15, 5); ++round) {
      Clock::time_point start = Clock::now();
      for (int i = 0; i < kFramesPerBatch; ++i) {
        drawPage();
        render::HeadlessContext::flush();
      }
      render::HeadlessContext::finish();
      page.push_back(secondsSince(start) / kFramesPerBatch);
      start = Clock::now();
      // Flushed and waited for exactly like the pages, so that the ratio compares the drawing and
      // not the way of waiting.
      for (int i = 0; i < kFramesPerBatch; ++i) {
        drawing.renderer().backend().clear(render::Rgba{1, 2, 3, 255}, target);
        render::HeadlessContext::flush();
      }
      render::HeadlessContext::finish();
      clear.push_back(secondsSince(start) / kFramesPerBatch);
      // Puts the page back over the clears, outside the timed part, so that the idle frames run on
      // a target that shows it.
      drawPage();
      start = Clock::now();
      for (int i = 0; i < kIdleFramesPerBatch; ++i) {
        drawing.drawIfChanged(*world->runtime(), none, viewport, render::Rgba{}, target);
      }
      idle.push_back(secondsSince(start) / kIdleFramesPerBatch);
    }
    drawing.renderer().contextClosing();
  }

  // The window's video driver draws nowhere, unless one was asked for.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::vector<double> first, bare;
  // One untimed run of each, so that what only the first window of the process has to load does
  // not land in a sample.
  previewFirstFrame(options);
  bareWindow();
  for (int round = 0; round < options.rounds(9, 3); ++round) {
    first.push_back(previewFirstFrame(options));
    bare.push_back(bareWindow());
  }

  const double pageMedian = median(page);
  const double clearMedian = median(clear);
  const double idleMedian = median(idle);
  const double firstMedian = median(first);
  const double bareMedian = median(bare);
  return {
      {"drawing a guide tip, 1080 x 2340 (llvmpipe)", duration(pageMedian),
       duration(clearMedian) + " (clear of the same target)", ratio(pageMedian / clearMedian),
       "<= 3x", verdict(pageMedian <= 3 * clearMedian)},
      {"an idle frame of that tip (nothing drawn)", duration(idleMedian),
       duration(clearMedian) + " (clear of the same target)", ratio(idleMedian / clearMedian), "",
       ""},
      {"preview: world start to the first frame shown", duration(firstMedian),
       duration(bareMedian) + " (a bare GL window's first frame)", ratio(firstMedian / bareMedian),
       "", ""},
  };
}

}  // namespace bench
