#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/ref.h"

namespace engine {

// An operation without arguments or result, bound to an object. Two callbacks are equal when they
// name the same operation on the same object. A callback bound to a component does nothing once
// that component's object is gone.
class Callback {
 public:
  template <auto Method, class T>
  static Callback bind(T& target) {
    Callback c;
    c.target_ = &target;
    c.thunk_ = [](void* t) { (static_cast<T*>(t)->*Method)(); };
    if constexpr (requires { target.object(); }) c.owner_ = ObjectRef(&target.object());
    c.tracksOwner_ = requires {
      target.object();
    };
    return c;
  }

  void operator()() const {
    if (tracksOwner_ && !owner_) return;
    thunk_(target_);
  }
  bool operator==(const Callback& other) const {
    return target_ == other.target_ && thunk_ == other.thunk_;
  }

 private:
  Callback() = default;
  void* target_ = nullptr;
  void (*thunk_)(void*) = nullptr;
  ObjectRef owner_;
  bool tracksOwner_ = false;
};

// A multicast list of callbacks. Subscribing appends (the same callback may stand twice);
// unsubscribing removes the last equal entry; raising calls, in order, the entries present when
// the raise began, whatever the callbacks do to the list meanwhile.
class Event {
 public:
  void subscribe(const Callback& callback) {
    auto next = std::make_shared<std::vector<Callback>>(*list_);
    next->push_back(callback);
    list_ = std::move(next);
  }
  void unsubscribe(const Callback& callback) {
    auto it = std::find(list_->rbegin(), list_->rend(), callback);
    if (it == list_->rend()) return;
    auto next = std::make_shared<std::vector<Callback>>(*list_);
    next->erase(next->begin() + (std::distance(it, list_->rend()) - 1));
    list_ = std::move(next);
  }
  void raise() const {
    const auto snapshot = list_;
    for (const auto& callback : *snapshot)
      callback();
  }
  std::size_t size() const { return list_->size(); }
  std::size_t count(const Callback& callback) const {
    return static_cast<std::size_t>(std::count(list_->begin(), list_->end(), callback));
  }

 private:
  std::shared_ptr<const std::vector<Callback>> list_ =
      std::make_shared<const std::vector<Callback>>();
};

}  // namespace engine
