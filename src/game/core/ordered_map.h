// OrderedMap: a small map that enumerates in insertion order (the wallet is stored and
// shown in the order its keys were added). Linear lookup: it holds a handful of entries.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace game {

template <class K, class V>
class OrderedMap {
 public:
  using Entry = std::pair<K, V>;

  // The value for key, inserted (at the end) with V{} when absent.
  V& operator[](const K& key) {
    if (V* v = Find(key)) return *v;
    entries_.emplace_back(key, V{});
    return entries_.back().second;
  }
  V* Find(const K& key) {
    for (auto& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  const V* Find(const K& key) const {
    for (auto& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  bool ContainsKey(const K& key) const { return Find(key) != nullptr; }
  V Get(const K& key, V fallback = V{}) const {
    const V* v = Find(key);
    return v ? *v : fallback;
  }
  bool Remove(const K& key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->first == key) {
        entries_.erase(it);
        return true;
      }
    return false;
  }
  void Clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
};

}  // namespace game
