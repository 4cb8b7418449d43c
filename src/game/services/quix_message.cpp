/*
 * Turns text from the native side into typed values without throwing. ParseQuixMessage reads the
 * outer message and yields nothing when it is unusable; ParseAdParams then reads the inner status
 * text and falls back to defaults instead. Both read numbers through WholeNumber and collect their
 * reasons through Note, after clearing whatever the caller's text held.
 */
#include "game/services/quix_message.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace game {
namespace {

using Json = nlohmann::json;

// Reasons add up, joined by "; ", so one status with two bad keys reports both. A null `why` means
// the caller wants no reasons.
void Note(std::string* why, const std::string& text) {
  if (!why) return;
  if (!why->empty()) *why += "; ";
  *why += text;
}

// A 32-bit whole number from a JSON integer, an integral float, or a text that is exactly a
// decimal integer ("7", "-3"; not " 7", "7.0" or "0x7").
std::optional<int32_t> WholeNumber(const Json& v) {
  constexpr auto kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  if (v.is_number_integer()) {
    // The JSON library stores a parsed integer without a minus sign as unsigned. It is compared as
    // unsigned before narrowing, so 3000000000 is refused and does not wrap to a negative number.
    if (v.is_number_unsigned()) {
      auto u = v.get<uint64_t>();
      if (u <= static_cast<uint64_t>(kMax)) return static_cast<int32_t>(u);
      return std::nullopt;
    }
    auto i = v.get<int64_t>();
    if (i >= kMin && i <= kMax) return static_cast<int32_t>(i);
    return std::nullopt;
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    // The range test comes before the cast because converting an out-of-range double to an integer
    // is undefined. 7.0 gives 7; 7.5 gives nothing.
    if (std::isfinite(d) && d == std::floor(d) && d >= kMin && d <= kMax) return static_cast<int32_t>(d);
    return std::nullopt;
  }
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    int32_t out = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars stops at the first character it cannot use, so "7x" parses as 7 with `end` on the
    // x; requiring `end` at the end of the text refuses it. "2147483648" fails through `ec`.
    if (!s.empty() && ec == std::errc() && end == s.data() + s.size()) return out;
  }
  return std::nullopt;
}

std::string Kind(const Json& v) { return v.type_name(); }

}  // namespace

std::optional<QuixMessage> ParseQuixMessage(std::string_view text, std::string* why) {
  if (why) why->clear();
  // The length is tested first, so an oversized text costs neither a scan nor a parse.
  if (text.size() > kMaxQuixMessageBytes) {
    Note(why, "message of " + std::to_string(text.size()) + " bytes is too long");
    return std::nullopt;
  }
  // The JSON reader stops at a NUL byte as at the end; what follows must not go unseen.
  if (text.find('\0') != std::string_view::npos) {
    Note(why, "holds a NUL byte");
    return std::nullopt;
  }
  Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) {
    Note(why, "not JSON");
    return std::nullopt;
  }
  if (!j.is_object()) {
    Note(why, "not a JSON object but " + Kind(j));
    return std::nullopt;
  }
  auto type = j.find("type");
  if (type == j.end()) {
    Note(why, "no \"type\"");
    return std::nullopt;
  }
  auto n = WholeNumber(*type);
  if (!n) {
    Note(why, "\"type\" is not a whole number (" + Kind(*type) + ")");
    return std::nullopt;
  }
  QuixMessage m;
  m.type = *n;
  auto msg = j.find("msg");
  // A `msg` of the wrong kind does not refuse the message: the result is returned and `why` is
  // filled as well. Callers must judge success by the optional, not by an empty `why`.
  if (msg != j.end() && !msg->is_null()) {
    if (msg->is_string())
      m.msg = msg->get<std::string>();
    else if (msg->is_object())
      m.msg = msg->dump();  // parsed from valid UTF-8: dump cannot fail
    else
      Note(why, "\"msg\" is not a text (" + Kind(*msg) + "); read as \"\"");
  }
  return m;
}

AdParams ParseAdParams(std::string_view msg, std::string* why) {
  if (why) why->clear();
  AdParams p;
  // A NUL byte is turned into a discarded value, so it takes the same way out as text that fails
  // to parse.
  Json j = msg.find('\0') == std::string_view::npos
               ? Json::parse(msg.begin(), msg.end(), nullptr, /*allow_exceptions=*/false)
               : Json(Json::value_t::discarded);
  if (j.is_discarded() || !j.is_object()) {
    Note(why, "ad status is not a JSON object");
    return p;
  }
  // Both readers write to `out` only on success, so an absent, null or wrong-kind key leaves the
  // default of AdParams, and the remaining keys are still read.
  auto text = [&](const char* key, std::string* out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if (it->is_string())
      *out = it->get<std::string>();
    else
      Note(why, std::string("\"") + key + "\" is not a text (" + Kind(*it) + ")");
  };
  auto number = [&](const char* key, int32_t* out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if (auto n = WholeNumber(*it))
      *out = *n;
    else
      Note(why, std::string("\"") + key + "\" is not a whole number (" + Kind(*it) + ")");
  };
  text("adCode", &p.adCode);
  number("adSource", &p.adSource);
  number("adType", &p.adType);
  number("adStatus", &p.adStatus);
  // The key is "error" although the field is `msg`.
  text("error", &p.msg);
  return p;
}

}  // namespace game
