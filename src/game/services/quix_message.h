// Reading the native side's messages. Everything that arrives is outside input: these
// functions accept any bytes, never throw, and say why they refused something.
//
//   QuixMessage       {"type": number or numeric text, "msg": text} as read
//   ParseQuixMessage  the whole message; refuses what is not usable
//   ParseAdParams     the msg of an ad status message (type 14)
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/services/ad_params.h"

namespace game {

struct QuixMessage {
  int type = -1;
  std::string msg;
};

// Longer messages are refused unread: no message of the protocol comes near this.
inline constexpr size_t kMaxQuixMessageBytes = 16 * 1024;

// Refused (nullopt, with the reason in *why): longer than kMaxQuixMessageBytes, holding a
// NUL byte, not JSON,
// not an object, "type" missing or not a whole number in range (a JSON integer, an integral
// float, or a text holding only a decimal integer).
// "msg": a text as it is; missing or null reads as ""; an object reads as its JSON text (a
// native side that nests the ad status instead of quoting it); any other kind reads as "" and
// is reported in *why (the message itself is still used).
std::optional<QuixMessage> ParseQuixMessage(std::string_view text, std::string* why);

// Reads {"adCode": text, "adSource", "adType", "adStatus": integers or numeric texts,
// "error": text}; every key is optional. A key of the wrong kind keeps its default and is
// reported in *why. Text that is not a JSON object gives the defaults (adType 0: dropped by
// the receiver) and a reason. `platform` is always "android".
AdParams ParseAdParams(std::string_view msg, std::string* why);

}  // namespace game
