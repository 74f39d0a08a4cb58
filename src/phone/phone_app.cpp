#include "phone/phone_app.h"

#include <algorithm>
#include <cmath>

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
  systemLog_ = runtime_->log().addListener(writeSystemLog);
  TRY(host_.attach(*runtime_, ProcessParts{*java_, screen_, dataFolder_}));
  attached_ = true;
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

void PhoneApp::end() {
  if (attached_) host_.detach();
  attached_ = false;
  systemLog_ = {};
  runtime_.reset();
  java_.reset();
}

double PhoneApp::frameSeconds(std::int64_t vsyncNanos) {
  const double period = 1.0 / std::max(1, runtime_->frameRate());
  const std::optional<std::int64_t> last = std::exchange(lastVsync_, vsyncNanos);
  if (!last) return period;
  const double elapsed = static_cast<double>(vsyncNanos - *last) * 1e-9;
  const double periods = std::round(elapsed / period);
  if (periods >= 1.0 && std::abs(elapsed - periods * period) <= period / 4) {
    return periods * period;
  }
  return std::clamp(elapsed, 0.0, kLongestFrame);
}

bool PhoneApp::frame(std::int64_t vsyncNanos) {
  if (runtime_->quitRequested()) return false;
  if (paused_) return true;
  const double seconds = frameSeconds(vsyncNanos);
  host_.beforeFrame();
  runtime_->frame(seconds);
  host_.afterFrame();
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
      if (std::exchange(fingerDown_, false)) host_.touch(*runtime_, x, y);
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
  lastVsync_.reset();
  host_.resumed();
}

}  // namespace phone
