/*
 * Offers each message to a single replaceable hook, then prints it to stderr unless the hook
 * returned true or printing is off. LogCapture takes over that hook for its lifetime and restores
 * the earlier one, so nested captures must end in reverse order.
 */
#include "engine/log.h"

#include <cstdio>

namespace engine {
namespace {

LogHook& Hook() {
  static LogHook hook;
  return hook;
}
bool g_toStderr = true;

void Emit(LogLevel level, std::string_view message) {
  if (auto& hook = Hook(); hook && hook(level, message)) return;
  if (!g_toStderr) return;
  const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
  // A string_view need not end in a null, so the precision limits what is printed.
  std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
}

}  // namespace

void Log(std::string_view message) { Emit(LogLevel::Info, message); }
void LogWarning(std::string_view message) { Emit(LogLevel::Warning, message); }
void LogError(std::string_view message) { Emit(LogLevel::Error, message); }
void SetLogHook(LogHook hook) { Hook() = std::move(hook); }
void SetLogToStderr(bool on) { g_toStderr = on; }

LogCapture::LogCapture(bool passThrough) : previous_(Hook()) {
  // Captures this, so the object must stay in place while hooked. The previous hook is not called
  // meanwhile, even with passThrough.
  Hook() = [this, passThrough](LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
    return !passThrough;
  };
}

LogCapture::~LogCapture() { Hook() = std::move(previous_); }

bool LogCapture::Contains(std::string_view needle, LogLevel level) const {
  for (const auto& l : lines_)
    if (l.level == level && l.text.find(needle) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(std::string_view needle) const {
  for (const auto& l : lines_)
    if (l.text.find(needle) != std::string::npos) return true;
  return false;
}

}  // namespace engine
