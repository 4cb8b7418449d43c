// The native side's messages from the fuzzer's bytes: the whole message, then its ad status.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/services/quix_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  auto message = game::ParseQuixMessage(text, &why);
  if (!message && why.empty()) std::abort();  // a refusal always says why
  if (message && size > game::kMaxQuixMessageBytes) std::abort();
  std::string adWhy;
  (void)game::ParseAdParams(message ? std::string_view(message->msg) : text, &adWhy);
  return 0;
}
