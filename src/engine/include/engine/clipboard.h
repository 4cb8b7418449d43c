// Clipboard: the system clipboard. Without a window it is an in-process text (so headless
// runs and tests can read back what the game copied). The window host installs the
// system backend.
#pragma once

#include <functional>
#include <string>

namespace engine {

class Clipboard {
 public:
  static void SetText(const std::string& text);
  static std::string GetText();
  // Installs a backend (nullptr functions restore the in-process text).
  static void SetBackend(std::function<void(const std::string&)> set, std::function<std::string()> get);
};

}  // namespace engine
