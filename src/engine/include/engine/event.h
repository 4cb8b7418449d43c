// Event<Args...>: a typed notification with subscription tokens.
//
// Subscribe returns a Subscription; destroying (or resetting) the token unsubscribes, so a
// component that stores its tokens can never be called after it is gone. Raising is safe
// while handlers subscribe or unsubscribe: a handler added during a raise is first called by
// the next raise, a handler removed during a raise is not called after its removal.
// A raise allocates nothing: handlers are called in place (one added during a raise waits in
// a side list, so the list being walked never moves).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
struct EventStateBase {
  virtual ~EventStateBase() = default;
  virtual void Remove(uint64_t id) = 0;
  virtual bool Holds(uint64_t id) const = 0;
};
}  // namespace detail

class Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<detail::EventStateBase> state, uint64_t id) : state_(std::move(state)), id_(id) {}
  Subscription(Subscription&& o) noexcept : state_(std::move(o.state_)), id_(std::exchange(o.id_, 0)) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Reset();
      state_ = std::move(o.state_);
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  // Unsubscribes now. Safe to call twice, and after the event itself is gone.
  void Reset() {
    if (id_ != 0)
      if (auto s = state_.lock()) s->Remove(id_);
    id_ = 0;
    state_.reset();
  }
  // False once reset, once the event is gone, and once the event was cleared. Walks the
  // event's handlers: not for every frame.
  bool active() const {
    if (id_ == 0) return false;
    auto s = state_.lock();
    return s && s->Holds(id_);
  }

 private:
  std::weak_ptr<detail::EventStateBase> state_;
  uint64_t id_ = 0;
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() : state_(std::make_shared<State>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  [[nodiscard]] Subscription Subscribe(Handler fn) {
    uint64_t id = ++state_->nextId;
    (state_->raising > 0 ? state_->added : state_->slots).push_back({id, std::move(fn)});
    return Subscription(state_, id);
  }

  // Calls every handler subscribed before the raise began, in subscription order.
  void Raise(Args... args) {
    auto keep = state_;  // a handler may destroy the owner of this event
    State& s = *keep;
    ++s.raising;
    // While raising, slots are only marked dead (id 0), never erased or moved: the handler
    // being run stays where it is.
    const size_t n = s.slots.size();
    for (size_t i = 0; i < n; ++i)
      if (s.slots[i].id != 0) s.slots[i].fn(args...);
    if (--s.raising == 0) s.Compact();
  }

  size_t HandlerCount() const {
    size_t n = 0;
    for (auto* list : {&state_->slots, &state_->added})
      for (auto& slot : *list) n += slot.id != 0;
    return n;
  }

  // Drops every handler; their tokens become inactive.
  void Clear() {
    for (auto* list : {&state_->slots, &state_->added})
      for (auto& slot : *list) slot.id = 0;
    if (state_->raising == 0) state_->Compact();
  }

 private:
  struct Slot {
    uint64_t id;
    Handler fn;
  };
  struct State : detail::EventStateBase {
    std::vector<Slot> slots;
    std::vector<Slot> added;  // subscribed during a raise; joins slots when it ends
    uint64_t nextId = 0;
    int raising = 0;
    void Remove(uint64_t id) override {
      for (auto* list : {&slots, &added})
        for (auto& slot : *list)
          if (slot.id == id) slot.id = 0;
      if (raising == 0) Compact();
    }
    bool Holds(uint64_t id) const override {
      for (auto* list : {&slots, &added})
        for (auto& slot : *list)
          if (slot.id == id) return true;
      return false;
    }
    void Compact() {
      std::erase_if(slots, [](const Slot& s) { return s.id == 0; });
      for (Slot& a : added)
        if (a.id != 0) slots.push_back(std::move(a));
      added.clear();
    }
  };
  std::shared_ptr<State> state_;
};

}  // namespace engine
