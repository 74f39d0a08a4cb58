#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/connection.h"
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
// the raise began, whatever the callbacks do to the list meanwhile. An entry may instead be
// connected: its connection removes that very entry, and once removed it is not called again,
// not even by a raise under way. Raising allocates nothing.
class Event {
 public:
  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void subscribe(const Callback& callback) { state_->append({callback, 0}); }
  void unsubscribe(const Callback& callback) {
    const auto& list = *state_->list;
    auto it = std::find_if(list.rbegin(), list.rend(),
                           [&](const Entry& e) { return e.callback == callback; });
    if (it != list.rend()) state_->erase(std::distance(it, list.rend()) - 1);
  }
  // Appends the callback for as long as the connection stands.
  Connection connect(const Callback& callback) {
    const std::uint64_t id = ++state_->nextId;
    state_->append({callback, id});
    return Connection(std::weak_ptr<detail::Connectable>(state_), id);
  }
  void raise() const {
    // Both are held for the raise: a callback may destroy this event's owner.
    const std::shared_ptr<State> state = state_;
    const auto snapshot = state->list;
    for (const auto& entry : *snapshot) {
      if (entry.id == 0 || state->holds(entry.id)) entry.callback();
    }
  }
  std::size_t size() const { return state_->list->size(); }
  std::size_t count(const Callback& callback) const {
    const auto& list = *state_->list;
    return static_cast<std::size_t>(std::count_if(
        list.begin(), list.end(), [&](const Entry& e) { return e.callback == callback; }));
  }

 private:
  struct Entry {
    Callback callback;
    std::uint64_t id = 0;  // 0 when subscribed, else its connection's
  };
  // The list is never changed in place: a change makes a new one, so a raise keeps its own.
  struct State final : detail::Connectable {
    std::shared_ptr<const std::vector<Entry>> list = std::make_shared<const std::vector<Entry>>();
    std::uint64_t nextId = 0;

    void append(Entry entry) {
      auto next = std::make_shared<std::vector<Entry>>(*list);
      next->push_back(std::move(entry));
      list = std::move(next);
    }
    void erase(std::ptrdiff_t index) {
      auto next = std::make_shared<std::vector<Entry>>(*list);
      next->erase(next->begin() + index);
      list = std::move(next);
    }
    bool holds(std::uint64_t id) const {
      return std::any_of(list->begin(), list->end(), [&](const Entry& e) { return e.id == id; });
    }
    void disconnect(std::uint64_t id) override {
      const auto it =
          std::find_if(list->begin(), list->end(), [&](const Entry& e) { return e.id == id; });
      if (it != list->end()) erase(it - list->begin());
    }
  };

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace engine
