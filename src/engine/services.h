#pragma once

#include <cassert>
#include <typeindex>
#include <unordered_map>

namespace engine {

// The platform services a host provides to the logic, by interface type. The host keeps them
// alive for as long as the runtime runs.
class Services {
 public:
  template <class T>
  void provide(T& service) {
    services_[std::type_index(typeid(T))] = &service;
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
    assert(service && "service not provided by the host");
    return *service;
  }

 private:
  std::unordered_map<std::type_index, void*> services_;
};

}  // namespace engine
