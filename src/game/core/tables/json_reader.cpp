#include "game/core/tables/json_reader.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// "line L, column C" of the byte before `byte` (the parser counts the byte it stopped on).
std::string LineColumn(std::string_view text, size_t byte) {
  byte = byte == 0 ? 0 : byte - 1;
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
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// `s` with every byte that does not start a whole UTF-8 character replaced by U+FFFD. The
// parser quotes the bytes around an error as they are, which may cut a character in two;
// problem lines end up in JSON reports, which must be valid UTF-8.
std::string ValidUtf8(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    bool whole = len > 0 && i + len <= s.size();
    for (size_t k = 1; whole && k < len; ++k) whole = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    if (whole && len > 1) {
      // Overlong forms, surrogates and code points past U+10FFFF are not characters either.
      const auto c1 = static_cast<unsigned char>(s[i + 1]);
      whole = !(b == 0xC0 || b == 0xC1 || (b == 0xE0 && c1 < 0xA0) || (b == 0xED && c1 >= 0xA0) ||
                (b == 0xF0 && c1 < 0x90) || (b == 0xF4 && c1 >= 0x90) || b > 0xF4);
    }
    if (whole) {
      out.append(s.substr(i, len));
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

// Builds the document as the library's own parser does, and also refuses what that parser
// lets through: a member named twice in one object (the library silently keeps the last),
// nesting no content needs, and a number beyond the range of a double (the library throws
// without a position). Problems carry the path of the raw document.
class DocumentBuilder : public nlohmann::json_sax<Json> {
 public:
  DocumentBuilder(JsonReader& r, std::string_view text, Json& root) : r_(r), text_(text), root_(root) {}

  bool null() override { return Value(nullptr); }
  bool boolean(bool v) override { return Value(v); }
  bool number_integer(number_integer_t v) override { return Value(v); }
  bool number_unsigned(number_unsigned_t v) override { return Value(v); }
  bool number_float(number_float_t v, const string_t&) override { return Value(v); }
  bool string(string_t& v) override { return Value(std::move(v)); }
  bool binary(binary_t& v) override { return Value(std::move(v)); }
  bool start_object(std::size_t) override { return Open(Json::object()); }
  bool start_array(std::size_t) override { return Open(Json::array()); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }

  bool key(string_t& k) override {
    Frame& top = stack_.back();
    if (top.node->contains(k)) {
      Report(Path(stack_.size() - 1), "the member " + Json(k).dump() + " appears more than once");
    }
    top.member = &(*top.node)[k];
    top.key = std::move(k);
    return true;
  }

  bool parse_error(std::size_t position, const std::string& token, const Json::exception& e) override {
    if (e.id == 406) {  // number overflow: the token is the number as written
      std::string shown = token.size() > 40 ? token.substr(0, 37) + "..." : token;
      Report(Path(stack_.size()), "the number " + shown + " is beyond the range of a number (" +
                                      LineColumn(text_, position + 1 - std::min(position, token.size())) + ")");
      return false;
    }
    // The library's message reads "[json.exception.parse_error.101] parse error at line ..";
    // keep only the reason after the last ": ".
    std::string reason = e.what();
    if (size_t p = reason.rfind(": "); p != std::string::npos) reason = reason.substr(p + 2);
    r_.Problem("not valid JSON: " + LineColumn(text_, position) + ": " + ValidUtf8(reason));
    return false;
  }

 private:
  struct Frame {
    Json* node;
    Json* member = nullptr;  // objects: the value of the latest key
    std::string key;
  };

  Json* Slot() {
    if (stack_.empty()) return &root_;
    Frame& top = stack_.back();
    if (top.node->is_array()) {
      top.node->emplace_back();
      return &top.node->back();
    }
    return top.member;
  }
  template <class V>
  bool Value(V&& v) {
    *Slot() = Json(std::forward<V>(v));
    return true;
  }
  bool Open(Json empty) {
    if (stack_.size() >= kMaxContentDepth) {
      Report(Path(stack_.size()), "nested deeper than " + std::to_string(kMaxContentDepth) + " levels");
      return false;
    }
    Json* slot = Slot();
    *slot = std::move(empty);
    stack_.push_back(Frame{slot, nullptr, {}});
    return true;
  }
  bool Close() {
    stack_.pop_back();
    return true;
  }

  // The path to the value being read inside the first `frames` containers.
  std::string Path(size_t frames) const {
    std::string p;
    for (size_t i = 0; i < frames; ++i) {
      const Frame& f = stack_[i];
      if (f.node->is_array()) {
        // Inside the innermost container the next element is the one being read.
        size_t n = f.node->size();
        p += "[" + std::to_string(i + 1 == stack_.size() ? n : n - 1) + "]";
      } else {
        if (!p.empty()) p += '.';
        p += f.key;
      }
    }
    return p;
  }
  void Report(std::string where, std::string what) {
    r_.Problems().push_back({r_.file(), std::move(where), std::move(what)});
  }

  JsonReader& r_;
  std::string_view text_;
  Json& root_;
  std::vector<Frame> stack_;
};

}  // namespace

bool JsonReader::Parse(std::string_view text, Json* out) {
  *out = Json();
  DocumentBuilder builder(*this, text, *out);
  // A member named twice is reported and the document still read, so one pass lists the rest.
  return Json::sax_parse(text.begin(), text.end(), &builder);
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
      if (s.size() > 40) {
        // Cut before a character, not inside one: the quoted text must stay valid UTF-8.
        size_t cut = 37;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
        s = s.substr(0, cut) + "...";
      }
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
  for (auto [name, v] : {std::pair{"x", out.x}, std::pair{"y", out.y}, std::pair{"z", out.z}})
    if (!(std::fabs(v) <= kMaxCoordinate)) {
      auto scope = r.Member(name);
      r.Problem("lies beyond ±" + std::to_string(static_cast<int>(kMaxCoordinate)) + ", far past any level");
    }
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
