// Heap allocation counting for a benchmark program: replaces the global operator new and
// delete of the program that includes it (include it from exactly one source file).
//
//   gAllocations    allocations made so far (every operator new, any thread)
//   gTraceOn        while true and tracing is set up, each allocation's call stack is kept
//   PrintTraces     the distinct stacks kept, most frequent first, symbolised with addr2line
//
// Tracing is set up by allocating gTraces (kTraceCapacity records) before turning it on.
#pragma once

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<uint64_t> gAllocations{0};
bool gTraceOn = false;  // set only around timed frames, when ORERUSH_ALLOC_TRACE is set

// Stacks are stored raw in a fixed array (no allocation while tracing) and symbolised later.
constexpr int kTraceDepth = 16;
constexpr size_t kTraceCapacity = 20000;
struct TraceRecord {
  void* frames[kTraceDepth];
  int depth;
  size_t bytes;
};
TraceRecord* gTraces = nullptr;  // malloc'd once, when tracing is asked for
size_t gTraceCount = 0;
bool gInTrace = false;  // backtrace() may allocate the first time it runs

// Out of line, so that every stack starts with Record, Allocate and operator new.
__attribute__((noinline)) void Record(size_t bytes) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (!gTraceOn || gInTrace || gTraceCount >= kTraceCapacity) return;
  gInTrace = true;
  TraceRecord& r = gTraces[gTraceCount++];
  r.depth = backtrace(r.frames, kTraceDepth);
  r.bytes = bytes;
  gInTrace = false;
}

__attribute__((noinline)) void* Allocate(size_t size) {
  Record(size);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

__attribute__((noinline)) void* AllocateAligned(size_t size, std::align_val_t align) {
  Record(size);
  const size_t a = std::max(static_cast<size_t>(align), sizeof(void*));
  void* p = nullptr;
  if (posix_memalign(&p, a, size ? size : 1) != 0) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(size_t size, std::align_val_t al) { return AllocateAligned(size, al); }
void* operator new[](size_t size, std::align_val_t al) { return AllocateAligned(size, al); }
void* operator new(size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(size, al);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(size, al);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// One line per frame of a stack: "function at file:line" from addr2line when it can be
// run, else the raw module+offset.
std::string Symbolise(void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname) return "?";
  // Return addresses point after the call: step back one byte to land in it.
  const auto offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(info.dli_fbase) - 1;
  char cmd[1024];
  std::snprintf(cmd, sizeof cmd, "addr2line -C -f -i -s -e '%s' 0x%zx 2>/dev/null", info.dli_fname,
                static_cast<size_t>(offset));
  std::string out;
  int lines = 0;
  if (FILE* pipe = popen(cmd, "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
      line[std::strcspn(line, "\n")] = 0;
      // Pairs of lines (function, file:line), one pair per inlined level.
      out += out.empty() ? "" : (++lines % 2 ? " at " : "\n       < ");
      out += line;
    }
    pclose(pipe);
  }
  if (out.empty() || out.rfind("??", 0) == 0) {
    char raw[600];
    std::snprintf(raw, sizeof raw, "%s+0x%zx", info.dli_fname, static_cast<size_t>(offset));
    return raw;
  }
  return out;
}

void PrintTraces(uint64_t frames, const char* what = "frames") {
  if (!gTraces || gTraceCount == 0) return;
  // Group by the stack below the counting wrappers (the first two frames are Record/Allocate).
  std::map<std::vector<void*>, std::pair<size_t, size_t>> stacks;  // stack -> (count, bytes)
  for (size_t i = 0; i < gTraceCount; ++i) {
    const TraceRecord& r = gTraces[i];
    std::vector<void*> key(r.frames + std::min(r.depth, 3), r.frames + r.depth);
    auto& s = stacks[key];
    ++s.first;
    s.second += r.bytes;
  }
  std::vector<std::pair<std::vector<void*>, std::pair<size_t, size_t>>> sorted(stacks.begin(), stacks.end());
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
  std::fprintf(stderr, "\n%zu allocations traced over %llu %s, %zu distinct stacks\n", gTraceCount,
               static_cast<unsigned long long>(frames), what, sorted.size());
  std::map<void*, std::string> names;
  int shown = 0;
  for (const auto& [stack, stat] : sorted) {
    if (++shown > 40) break;
    std::fprintf(stderr, "\n-- %zu allocations (%zu bytes):\n", stat.first, stat.second);
    for (void* a : stack) {
      auto it = names.find(a);
      if (it == names.end()) it = names.emplace(a, Symbolise(a)).first;
      std::fprintf(stderr, "     %s\n", it->second.c_str());
    }
  }
}

}  // namespace
