// InlineVector<T, N>: a vector whose first N elements live inside it, so the short lists
// of the scene tree (an object's components, a node's children) cost no heap block of
// their own. Past N it moves to the heap and grows geometrically, like std::vector.
//
// The subset of std::vector the engine uses: push/emplace/pop at the back, erase and insert
// at a position, clear, reserve, contiguous iteration. Not copyable or movable (its owners
// never are). Elements must be nothrow-movable; destruction runs first to last.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <class T, std::size_t N>
class InlineVector {
  static_assert(N > 0, "an inline capacity of at least one");
  static_assert(std::is_nothrow_move_constructible_v<T>, "elements are moved when the storage grows");

 public:
  using value_type = T;
  using size_type = std::size_t;
  using iterator = T*;
  using const_iterator = const T*;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  InlineVector() noexcept : data_(Inline()) {}
  ~InlineVector() {
    clear();
    if (!IsInline()) ::operator delete(data_);
  }
  InlineVector(const InlineVector&) = delete;
  InlineVector& operator=(const InlineVector&) = delete;

  size_type size() const { return size_; }
  size_type capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }

  iterator begin() { return data_; }
  iterator end() { return data_ + size_; }
  const_iterator begin() const { return data_; }
  const_iterator end() const { return data_ + size_; }
  reverse_iterator rbegin() { return reverse_iterator(end()); }
  reverse_iterator rend() { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

  T& operator[](size_type i) { return data_[i]; }
  const T& operator[](size_type i) const { return data_[i]; }
  T& front() { return data_[0]; }
  const T& front() const { return data_[0]; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }

  void reserve(size_type n) {
    if (n > capacity_) Reallocate(n);
  }
  void push_back(T value) { emplace_back(std::move(value)); }
  template <class... A>
  T& emplace_back(A&&... args) {
    if (size_ == capacity_) {
      // Built before the move, so an argument that refers into this vector stays valid.
      T value(std::forward<A>(args)...);
      Reallocate(capacity_ * 2);
      return *::new (static_cast<void*>(data_ + size_++)) T(std::move(value));
    }
    return *::new (static_cast<void*>(data_ + size_++)) T(std::forward<A>(args)...);
  }
  void pop_back() { data_[--size_].~T(); }
  iterator erase(const_iterator pos) {
    T* p = data_ + (pos - data_);
    std::move(p + 1, end(), p);
    pop_back();
    return p;
  }
  iterator insert(const_iterator pos, T value) {
    const std::ptrdiff_t at = pos - data_;
    emplace_back(std::move(value));
    std::rotate(data_ + at, end() - 1, end());
    return data_ + at;
  }
  void clear() {
    for (size_type i = 0; i < size_; ++i) data_[i].~T();
    size_ = 0;
  }

  // A snapshot as a std::vector, for callers that walk a copy while the list may change.
  operator std::vector<T>() const { return std::vector<T>(begin(), end()); }

 private:
  T* Inline() { return std::launder(reinterpret_cast<T*>(storage_)); }
  bool IsInline() const { return data_ == reinterpret_cast<const T*>(storage_); }
  void Reallocate(size_type n) {
    T* grown = static_cast<T*>(::operator new(n * sizeof(T)));
    for (size_type i = 0; i < size_; ++i) {
      ::new (static_cast<void*>(grown + i)) T(std::move(data_[i]));
      data_[i].~T();
    }
    if (!IsInline()) ::operator delete(data_);
    data_ = grown;
    capacity_ = static_cast<uint32_t>(n);
  }

  T* data_;
  uint32_t size_ = 0;
  uint32_t capacity_ = N;
  alignas(T) unsigned char storage_[N * sizeof(T)];
};

}  // namespace engine
