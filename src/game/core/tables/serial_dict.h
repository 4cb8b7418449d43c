// SerialDict<K, V>: an authored dictionary. It behaves as an ordinary map at run time and
// enumerates in the order the entries were authored (content files list it as an array of
// {"key": ..., "value": ...}, so integer and enumeration keys and the order survive).
// Lookups are hashed; entries live in one vector, so iteration is in authored order.
// Keys are unique: Add refuses a key that is already present.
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
// Hashes std::string keys by view so lookups with a string_view or literal allocate nothing.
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
class SerialDict {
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
  V* Find(Lookup key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].value;
  }
  const V* Find(Lookup key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].value;
  }
  bool ContainsKey(Lookup key) const { return index_.find(key) != index_.end(); }
  void Clear() {
    entries_.clear();
    index_.clear();
  }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // In authored order. Values may be changed in place; keys may not.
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
