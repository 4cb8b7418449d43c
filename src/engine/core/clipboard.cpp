/*
 * Text lives in one process-wide string unless SetBackend supplies hooks. Reads and writes fall
 * back to it separately, so installing only one hook leaves the two using different stores.
 */
#include "engine/clipboard.h"

namespace engine {
namespace {
struct Backend {
  std::string text;
  std::function<void(const std::string&)> set;
  std::function<std::string()> get;
};
Backend& B() {
  static Backend b;
  return b;
}
}  // namespace

void Clipboard::SetText(const std::string& text) {
  if (B().set)
    B().set(text);
  else
    B().text = text;
}

std::string Clipboard::GetText() { return B().get ? B().get() : B().text; }

void Clipboard::SetBackend(std::function<void(const std::string&)> set, std::function<std::string()> get) {
  B().set = std::move(set);
  B().get = std::move(get);
}

}  // namespace engine
