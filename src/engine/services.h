#pragma once

#include <cstdint>
#include <typeindex>
#include <unordered_map>

#include "engine/check.h"

namespace engine {

template <class T>
class ServiceSlot;

// The platform services a host provides to the logic, by interface type. The host keeps them
// alive for as long as the runtime runs.
class Services {
 public:
  template <class T>
  void provide(T& service) {
    services_[std::type_index(typeid(T))] = &service;
    ++generation_;
  }
  template <class T>
  T* find() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }
  // The service of interface T; the host must have provided it.
  template <class T>
  T& get() const {
    T* service = find<T>();
    ENGINE_CHECK(service, "service not provided by the host");
    return *service;
  }
  // Counts the services provided so far: a slot resolved at one count holds until the next.
  std::uint64_t generation() const { return generation_; }

 private:
  std::unordered_map<std::type_index, void*> services_;
  std::uint64_t generation_ = 0;
};

// One service resolved once, for logic that uses it every frame: a call compares a count and
// follows a pointer, and looks the service up again only after the host has provided another.
template <class T>
class ServiceSlot {
 public:
  ServiceSlot() = default;
  explicit ServiceSlot(const Services& services) : services_(&services) {}

  // The service of interface T; the host must have provided it.
  T& get() const {
    ENGINE_CHECK(services_, "service slot not bound to the runtime's services");
    if (generation_ != services_->generation()) {
      service_ = services_->find<T>();
      generation_ = services_->generation();
    }
    ENGINE_CHECK(service_, "service not provided by the host");
    return *service_;
  }
  T* operator->() const { return &get(); }
  bool bound() const { return services_ != nullptr; }

 private:
  const Services* services_ = nullptr;
  mutable T* service_ = nullptr;
  // Never a count the services have: the first call resolves.
  mutable std::uint64_t generation_ = static_cast<std::uint64_t>(-1);
};

}  // namespace engine
