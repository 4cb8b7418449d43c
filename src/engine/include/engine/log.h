// Log: the platform log. Messages go to stderr with a level prefix; a capture hook lets
// tests (and the headless runner) see every line. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

void Log(std::string_view message);
void LogWarning(std::string_view message);
void LogError(std::string_view message);

// Receives every message; returns true to keep it off stderr. Pass nullptr to remove.
using LogHook = std::function<bool(LogLevel, std::string_view)>;
void SetLogHook(LogHook hook);

// Silences stderr (the hook still sees everything). Used by quiet test runs.
void SetLogToStderr(bool on);

// Captures log lines for the lifetime of the object; restores the previous hook after.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  explicit LogCapture(bool passThrough = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& lines() const { return lines_; }
  bool Contains(std::string_view needle, LogLevel level) const;
  bool Contains(std::string_view needle) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
  LogHook previous_;
};

}  // namespace engine
