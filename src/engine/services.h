#pragma once

#include <cstdint>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/check.h"
#include "engine/connection.h"

namespace engine {

template <class T>
class ServiceSlot;

// The platform services a host provides to the logic, by interface type. Each provision lasts as
// long as the connection it answers: the host keeps a service alive while its connection stands,
// and withdraws it by destroying the connection. The latest standing provision of an interface is
// the one found; withdrawing it brings back the one before, if any still stands.
class Services {
 public:
  Services() = default;
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  template <class T>
  Connection provide(T& service) {
    const std::uint64_t id = ++state_->nextId;
    state_->provided[std::type_index(typeid(T))].push_back({id, &service});
    ++state_->generation;
    return Connection(std::weak_ptr<detail::Connectable>(state_), id);
  }
  template <class T>
  T* find() const {
    auto it = state_->provided.find(std::type_index(typeid(T)));
    if (it == state_->provided.end() || it->second.empty()) return nullptr;
    return static_cast<T*>(it->second.back().service);
  }
  // The service of interface T; the host must have provided it.
  template <class T>
  T& get() const {
    T* service = find<T>();
    ENGINE_CHECK(service, "service not provided by the host");
    return *service;
  }
  // Counts the provisions and withdrawals so far: a slot resolved at one count holds until the
  // next.
  std::uint64_t generation() const { return state_->generation; }

 private:
  struct Provision {
    std::uint64_t id = 0;
    void* service = nullptr;
  };
  struct State final : detail::Connectable {
    // Per interface, the standing provisions in the order they were made.
    std::unordered_map<std::type_index, std::vector<Provision>> provided;
    std::uint64_t nextId = 0;
    std::uint64_t generation = 0;

    void disconnect(std::uint64_t id) override {
      for (auto& [type, provisions] : provided) {
        if (std::erase_if(provisions, [id](const Provision& p) { return p.id == id; }) > 0) {
          ++generation;
          return;
        }
      }
    }
  };

  std::shared_ptr<State> state_ = std::make_shared<State>();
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
