#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
// Something a connection can be undone from.
class Connectable {
 public:
  virtual void disconnect(std::uint64_t id) = 0;

 protected:
  ~Connectable() = default;
};
}  // namespace detail

// A registration that undoes itself. Destroying or resetting a connection unregisters its
// handler; after that returns, the handler is not called again, even when the list is being
// raised at that moment. A connection that outlives the list it was made on does nothing.
class [[nodiscard]] Connection {
 public:
  Connection() = default;
  Connection(std::weak_ptr<detail::Connectable> list, std::uint64_t id)
      : list_(std::move(list)), id_(id) {}
  ~Connection() { reset(); }
  Connection(Connection&& other) noexcept
      : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)) {}
  Connection& operator=(Connection&& other) noexcept {
    if (this != &other) {
      reset();
      list_ = std::move(other.list_);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Unregisters now; nothing when not connected.
  void reset() {
    if (id_ == 0) return;
    if (const auto list = list_.lock()) list->disconnect(id_);
    list_.reset();
    id_ = 0;
  }
  // True while the registration stands: made, not reset, and its list still alive.
  bool connected() const { return id_ != 0 && !list_.expired(); }

 private:
  std::weak_ptr<detail::Connectable> list_;
  std::uint64_t id_ = 0;
};

// An ordered list of handlers, each registered through a connection. Raising calls the handlers
// connected when the raise began, in connection order; one disconnected meanwhile is skipped, one
// connected meanwhile waits for the next raise. Each handler lives in a node of its own that never
// moves, so a running handler may connect more to its own list. Raising allocates nothing, so a
// list raised every frame costs no allocation; it is meant for one thread.
template <class... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;

  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  // Destroyed by one of its own handlers, the list stays until that raise is over.
  ~Signal() {
    if (state_->raising > 0) state_->self = state_;
  }

  Connection connect(Handler handler) {
    const std::uint64_t id = ++state_->nextId;
    state_->slots.push_back(std::make_unique<Slot>(Slot{id, std::move(handler)}));
    ++state_->connected;
    return Connection(std::weak_ptr<detail::Connectable>(state_), id);
  }

  void raise(Args... args) const {
    // A handler may destroy this signal's owner: the state then outlives the signal until the
    // raise is over (see the destructor), which costs a raise nothing in the common case.
    State* state = state_.get();
    const std::size_t count = state->slots.size();
    ++state->raising;
    for (std::size_t i = 0; i < count; ++i) {
      // The node, not the list's storage: a handler that connects may grow the list under itself.
      Slot& slot = *state->slots[i];
      if (slot.id != 0) slot.handler(args...);
    }
    if (--state->raising > 0) return;
    if (state->dead > 0) state->compact();
    if (state->self) {
      // The signal is gone: its state goes with the last raise.
      const std::shared_ptr<State> last = std::move(state->self);
    }
  }

  // A list raised every frame is most often empty: one count says so.
  bool empty() const { return state_->connected == 0; }
  std::size_t size() const { return state_->connected; }

 private:
  struct Slot {
    std::uint64_t id = 0;  // 0 once disconnected
    Handler handler;
  };
  struct State final : detail::Connectable {
    // Growing the list moves pointers, never a handler; a node is dropped only when no raise is
    // under way.
    std::vector<std::unique_ptr<Slot>> slots;
    std::uint64_t nextId = 0;
    std::size_t connected = 0;
    std::size_t dead = 0;
    int raising = 0;
    // Set when the signal is destroyed during a raise: keeps the state until the raise ends.
    std::shared_ptr<State> self;

    void disconnect(std::uint64_t id) override {
      for (auto& slot : slots) {
        if (slot->id != id) continue;
        slot->id = 0;
        ++dead;
        --connected;
        // A handler running now must not be destroyed under itself: drop it after the raise.
        if (raising == 0) compact();
        return;
      }
    }
    void compact() {
      std::erase_if(slots, [](const std::unique_ptr<Slot>& s) { return s->id == 0; });
      dead = 0;
    }
  };

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace engine
