#include "game/core/tables/json_reader.h"

#include <cmath>

namespace game {

bool JsonReader::Parse(std::string_view text, Json* out) {
  try {
    *out = Json::parse(text.begin(), text.end());
    return true;
  } catch (const Json::parse_error& e) {
    // The parser reports a byte offset; authors want a line and a column.
    size_t byte = e.byte == 0 ? 0 : e.byte - 1;
    if (byte > text.size()) byte = text.size();
    size_t line = 1, column = 1;
    for (size_t i = 0; i < byte; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    // nlohmann's message starts with "[json.exception.parse_error.101] parse error at line..";
    // keep only the reason after the last ": ".
    std::string reason = e.what();
    if (size_t p = reason.rfind(": "); p != std::string::npos) reason = reason.substr(p + 2);
    Problem("not valid JSON: line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason);
    return false;
  }
}

JsonReader::Scope JsonReader::Member(std::string_view name) {
  size_t keep = path_.size();
  if (!path_.empty()) path_ += '.';
  path_ += name;
  return Scope(path_, keep);
}

JsonReader::Scope JsonReader::Index(size_t i) {
  size_t keep = path_.size();
  path_ += '[';
  path_ += std::to_string(i);
  path_ += ']';
  return Scope(path_, keep);
}

JsonReader::Scope JsonReader::Key(std::string_view keyText) {
  size_t keep = path_.size();
  path_ += '[';
  path_ += keyText;
  path_ += ']';
  return Scope(path_, keep);
}

std::string Describe(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return j.get<bool>() ? "true" : "false";
    case Json::value_t::string: {
      std::string s = j.get<std::string>();
      if (s.size() > 40) s = s.substr(0, 37) + "...";
      return "the text " + Json(s).dump();
    }
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "the number " + j.dump();
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "a list";
    default: return "an unreadable value";
  }
}

void Read(JsonReader& r, const Json& j, bool& out) {
  if (j.is_boolean())
    out = j.get<bool>();
  else
    r.Problem("expected true or false, found " + Describe(j));
}

void Read(JsonReader& r, const Json& j, int& out) {
  if (!j.is_number_integer()) {
    r.Problem("expected a whole number, found " + Describe(j));
    return;
  }
  bool fits = j.is_number_unsigned() ? j.get<unsigned long long>() <= static_cast<unsigned long long>(INT32_MAX)
                                     : (j.get<long long>() >= INT32_MIN && j.get<long long>() <= INT32_MAX);
  if (fits)
    out = static_cast<int>(j.get<long long>());
  else
    r.Problem(Describe(j) + " is too large for a whole number");
}

void Read(JsonReader& r, const Json& j, double& out) {
  if (j.is_number())
    out = j.get<double>();
  else
    r.Problem("expected a number, found " + Describe(j));
}

void Read(JsonReader& r, const Json& j, float& out) {
  double d = 0;
  if (!j.is_number()) {
    r.Problem("expected a number, found " + Describe(j));
    return;
  }
  d = j.get<double>();
  if (std::fabs(d) > 3.4e38) {
    r.Problem(Describe(j) + " is too large");
    return;
  }
  out = static_cast<float>(d);
}

void Read(JsonReader& r, const Json& j, std::string& out) {
  if (j.is_string())
    out = j.get<std::string>();
  else
    r.Problem("expected a string, found " + Describe(j));
}

void Read(JsonReader& r, const Json& j, engine::Vec3& out) {
  if (!j.is_object()) {
    r.Problem("expected a vector {\"x\", \"y\", \"z\"}, found " + Describe(j));
    return;
  }
  ObjectReader o(r, j);
  o.Req("x", out.x);
  o.Req("y", out.y);
  o.Req("z", out.z);
  o.Finish();
}

void ObjectReader::Finish() {
  for (auto it = obj_.begin(); it != obj_.end(); ++it) {
    bool known = false;
    for (std::string_view k : known_)
      if (k == it.key()) {
        known = true;
        break;
      }
    if (!known) r_.Problem("unknown member \"" + it.key() + "\"");
  }
}

}  // namespace game
