// RecentList<T, N>: a running list that keeps only its last N entries. It counts every
// entry ever added (size) and holds the newest N in a ring, so a list that grows for the
// whole session (the miner's collected pickups) costs a fixed amount of memory and never
// allocates once its slots have been used (an ore id fits std::string's inline buffer).
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

namespace game {

template <class T, std::size_t N>
class RecentList {
 public:
  static constexpr std::size_t kKept = N;

  // Entries added since the list was made or cleared, including those no longer kept.
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // The newest entry. Not for an empty list.
  const T& back() const {
    assert(count_ > 0 && "back() of an empty RecentList");
    return ring_[(count_ - 1) % N];
  }
  void push_back(const T& value) { ring_[count_++ % N] = value; }
  template <class... A>
  void emplace_back(A&&... args) {
    ring_[count_++ % N] = T(std::forward<A>(args)...);
  }
  void clear() { count_ = 0; }

  // The kept entries, oldest first (the last min(size, N) added).
  std::vector<T> recent() const {
    std::vector<T> out;
    const std::size_t kept = count_ < N ? count_ : N;
    out.reserve(kept);
    for (std::size_t i = count_ - kept; i < count_; ++i) out.push_back(ring_[i % N]);
    return out;
  }

 private:
  std::array<T, N> ring_{};
  std::size_t count_ = 0;
};

}  // namespace game
