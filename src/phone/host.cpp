/*
 * Keeps the one host that the phone's entry looks up when it makes an app. useHost claims the
 * process-wide slot and answers a registration; when that is destroyed or assigned over, the slot
 * is empty again. The slot never owns the host.
 */
#include "phone/host.h"

#include <atomic>
#include <utility>

#include "engine/check.h"
#include "screen/touch_routing.h"

namespace phone {

namespace {

// Process-wide, as the entry that reads it is.
std::atomic<Host*> registered{nullptr};

}  // namespace

void Host::touch(engine::Runtime& runtime, const PhoneScreen& window, float x, float y) {
  screen::touchApp(runtime, x, y, window.width(), window.height());
}

HostRegistration useHost(Host& host) {
  Host* none = nullptr;
  // Swaps only while the slot holds null, so a second host cannot replace the first.
  const bool free = registered.compare_exchange_strong(none, &host);
  ENGINE_CHECK(free, "one host at a time is registered with the phone's entry");
  return HostRegistration(&host);
}

Host* registeredHost() {
  return registered.load();
}

HostRegistration::~HostRegistration() {
  if (host_) registered.store(nullptr);
}

// The source is left with null, so its destructor does not empty the slot.
HostRegistration::HostRegistration(HostRegistration&& other) noexcept
    : host_(std::exchange(other.host_, nullptr)) {}

HostRegistration& HostRegistration::operator=(HostRegistration&& other) noexcept {
  if (this != &other) {
    if (host_) registered.store(nullptr);
    host_ = std::exchange(other.host_, nullptr);
  }
  return *this;
}

}  // namespace phone
