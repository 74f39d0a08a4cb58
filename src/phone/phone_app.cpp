/*
 * Runs one app process by turning the activity's calls into calls on the host, the runtime and the
 * view. create attaches the Java bridge, then start builds the runtime and view, attaches the host
 * and boots the first scene. Each vsync then becomes a frame length, a runtime step and a drawing,
 * between the host's beforeFrame and afterFrame. end takes it all down, after a failed boot as
 * well as at destruction.
 */
#include "phone/phone_app.h"

#include <algorithm>
#include <stdexcept>

#include "phone/system_log.h"

namespace phone {

namespace {

// The longest a frame counts when vsyncs stopped for a while (a stall the activity did not
// report as a pause): the app's timers move on by this much at most.
constexpr double kLongestFrame = 0.25;

}  // namespace

engine::Expected<std::unique_ptr<PhoneApp>> PhoneApp::create(Host& host,
                                                             const jni::AppStart& start) {
  jni::JniBridgeOptions options;
  options.classLoader = start.classLoader;
  auto java = TRY(jni::JniBridge::attach(start.vm, std::move(options)));
  std::unique_ptr<PhoneApp> app(new PhoneApp(host, std::move(java), start));
  TRY(app->start());
  return app;
}

PhoneApp::PhoneApp(Host& host, std::unique_ptr<jni::JniBridge> java, const jni::AppStart& start)
    : host_(host), java_(std::move(java)), screen_(start), dataFolder_(start.dataFolder) {}

PhoneApp::~PhoneApp() {
  end();
}

engine::Expected<void> PhoneApp::start() {
  runtime_ = std::make_unique<engine::Runtime>(host_.scenes(), host_.nextProcess());
  view_ = std::make_unique<AppView>(host_, screen_);
  systemLog_ = runtime_->log().addListener(writeSystemLog);
  TRY(host_.attach(*runtime_, ProcessBasics{*java_, screen_, dataFolder_, *view_}));
  // Set only once the host has attached, so end() does not detach a host that refused the process.
  attached_ = true;
  // The count before boot tells whether boot logged anything; only then is the last line given as
  // the reason.
  const std::size_t logged = runtime_->log().lines().size();
  if (!runtime_->boot()) {
    const auto& lines = runtime_->log().lines();
    engine::Error error{lines.size() > logged ? lines.back() : "the first scene failed"};
    end();
    return engine::Unexpected{std::move(error)};
  }
  host_.started(*runtime_);
  return {};
}

// May run twice, after a failed boot and again from the destructor, so each step leaves nothing
// for the second pass. The host detaches while the runtime still lives, and the bridge it was
// handed goes last.
void PhoneApp::end() {
  if (attached_) host_.detach();
  attached_ = false;
  systemLog_ = {};
  view_.reset();
  runtime_.reset();
  java_.reset();
}

double PhoneApp::frameSeconds(std::int64_t vsyncNanos) {
  const int rate = std::max(1, runtime_->frameRate());
  if (rate != rate_) {
    rate_ = rate;
    period_ = 1.0 / rate;
    periodNanos_ = 1'000'000'000 / rate;
  }
  const std::optional<std::int64_t> last = std::exchange(lastVsync_, vsyncNanos);
  if (!last) return period_;
  // In whole nanoseconds, the nearest number of periods and how far off it the vsync is.
  const std::int64_t elapsed = vsyncNanos - *last;
  // Adding half a period rounds to the nearest. At 60 frames a second a period is 16,666,666 ns:
  // 34,000,000 ns gives 2 periods, 666,668 ns off, and counts as 2/60 s; 25,000,000 ns is
  // 8,333,332 ns off 2 periods, more than a quarter, and counts as 0.025 s.
  const std::int64_t periods = (elapsed + periodNanos_ / 2) / periodNanos_;
  const std::int64_t off = elapsed - periods * periodNanos_;
  if (periods >= 1 && off <= periodNanos_ / 4 && -off <= periodNanos_ / 4) {
    return static_cast<double>(periods) * period_;
  }
  // A vsync time earlier than the last one counts as zero, so time never runs backwards.
  return std::clamp(static_cast<double>(elapsed) * 1e-9, 0.0, kLongestFrame);
}

bool PhoneApp::frame(std::int64_t vsyncNanos) {
  if (runtime_->quitRequested()) return false;
  if (paused_) return true;
  const double seconds = frameSeconds(vsyncNanos);
  host_.beforeFrame();
  runtime_->frame(seconds);
  view_->draw(*runtime_);
  host_.afterFrame();
  // Asked again, because the app may have requested to quit during this very frame.
  return !runtime_->quitRequested();
}

void PhoneApp::touch(float x, float y, jni::TouchAction action) {
  switch (action) {
    case jni::TouchAction::Down:
      fingerDown_ = true;
      break;
    case jni::TouchAction::Move:
      break;
    case jni::TouchAction::Up:
      // A lift without a finger down, as after a cancel, taps nothing.
      if (std::exchange(fingerDown_, false)) host_.touch(*runtime_, screen_, x, y);
      break;
    case jni::TouchAction::Cancel:
      fingerDown_ = false;
      break;
  }
}

void PhoneApp::back() {
  host_.back(*runtime_);
}

void PhoneApp::focus(bool gained) {
  host_.focus(gained);
  runtime_->setFocus(gained);
}

void PhoneApp::pause() {
  paused_ = true;
  host_.paused();
}

void PhoneApp::resume() {
  paused_ = false;
  // Forgets the vsync from before the pause, so the time spent paused is not counted as a frame.
  lastVsync_.reset();
  host_.resumed();
}

void PhoneApp::surfaceCreated(JNIEnv* env, jobject surface) {
  if (auto attached = view_->surfaceCreated(env, surface); !attached) {
    throw std::runtime_error(attached.error().message);
  }
}

void PhoneApp::surfaceChanged(int width, int height) {
  view_->surfaceChanged(width, height);
}

void PhoneApp::surfaceDestroyed() {
  view_->surfaceDestroyed();
}

}  // namespace phone
