// OrderedMap<K, V>: a map that enumerates in insertion order — the wallet is stored and
// shown in the order its ores were first credited, and the tables' dictionaries in the
// order they were authored (content files list them as an array of {"key": ..., "value":
// ...}, so integer and enumeration keys and the order survive).
//
// Entries live in one vector (iteration is that order; values may be changed in place,
// keys may not); lookups are hashed, and std::string keys are looked up by view, so a
// literal or string_view allocates nothing. Removing an entry shifts the later ones down.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace game {

namespace detail {
template <class K>
struct DictHash {
  using is_transparent = void;
  size_t operator()(const K& k) const { return std::hash<K>()(k); }
};
template <>
struct DictHash<std::string> {
  using is_transparent = void;
  size_t operator()(std::string_view k) const { return std::hash<std::string_view>()(k); }
};
template <class K>
using DictLookup = std::conditional_t<std::is_same_v<K, std::string>, std::string_view, const K&>;
}  // namespace detail

template <class K, class V>
class OrderedMap {
 public:
  struct Entry {
    K key;
    V value;
  };
  using Lookup = detail::DictLookup<K>;

  // Appends an entry; returns false (and changes nothing) when the key exists.
  bool Add(K key, V value) {
    if (index_.count(key)) return false;
    index_.emplace(key, entries_.size());
    entries_.push_back({std::move(key), std::move(value)});
    return true;
  }
  // The value for key, appended with V{} when absent.
  V& operator[](const K& key) {
    if (V* v = Find(key)) return *v;
    index_.emplace(key, entries_.size());
    entries_.push_back({key, V{}});
    return entries_.back().value;
  }
  V* Find(Lookup key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].value;
  }
  const V* Find(Lookup key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].value;
  }
  bool ContainsKey(Lookup key) const { return index_.find(key) != index_.end(); }
  V Get(Lookup key, V fallback = V{}) const {
    const V* v = Find(key);
    return v ? *v : fallback;
  }
  bool Remove(Lookup key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    const size_t at = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    for (size_t i = at; i < entries_.size(); ++i) index_.find(Lookup(entries_[i].key))->second = i;
    return true;
  }
  void Clear() {
    entries_.clear();
    index_.clear();
  }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<K, size_t, detail::DictHash<K>, std::equal_to<>> index_;
};

}  // namespace game
