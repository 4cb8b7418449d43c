// Typed reading of content JSON with problems that name the file, the record and the field.
//
//   ContentProblem   one problem: file (relative to assets/), where (record path), what
//   JsonReader       parses a file's text and keeps the current record path
//   ObjectReader     reads the members of one record (required or optional) and reports
//                    members it does not know
//   Read(...)        overloads for numbers, text, flags, enumerations (by member name), 3D
//                    vectors ({"x","y","z"}), lists and authored dictionaries (arrays of
//                    {"key": ..., "value": ...}); records provide Fields(ObjectReader&, T&)
//
// Paths read like code: `taskTables[12].material_list[0].id`, `skinDatas["2003"].img`,
// `levelInfos[key 3].doorInfos[1].pos.x`. A value that does not fit is reported and left at
// its default, and reading goes on, so one pass lists every problem of a file.
// Not for hot paths: loading allocates freely.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math.h"
#include "game/core/enums.h"
#include "game/core/ordered_map.h"
#include "game/core/tables/content_bounds.h"

namespace game {

struct ContentProblem {
  std::string file;   // "tables/OreTable.json", "Table/LevelMap.json"
  std::string where;  // record path; empty: the file as a whole
  std::string what;
  // "file: where: what" (or "file: what").
  std::string Text() const { return where.empty() ? file + ": " + what : file + ": " + where + ": " + what; }
};

using Json = nlohmann::json;

// The type names used in messages.
template <class E>
constexpr std::string_view EnumTypeName();
template <> constexpr std::string_view EnumTypeName<GmaeState>() { return "GmaeState"; }
template <> constexpr std::string_view EnumTypeName<SpecialEffectType>() { return "SpecialEffectType"; }
template <> constexpr std::string_view EnumTypeName<SkillTag>() { return "SkillTag"; }
template <> constexpr std::string_view EnumTypeName<SkillTask>() { return "SkillTask"; }
template <> constexpr std::string_view EnumTypeName<TaskType>() { return "TaskType"; }
template <> constexpr std::string_view EnumTypeName<PackageType>() { return "PackageType"; }
template <> constexpr std::string_view EnumTypeName<AwardType>() { return "AwardType"; }
template <> constexpr std::string_view EnumTypeName<SkinType>() { return "SkinType"; }
template <> constexpr std::string_view EnumTypeName<ElementType>() { return "ElementType"; }
template <> constexpr std::string_view EnumTypeName<EnemyType>() { return "EnemyType"; }

class JsonReader {
 public:
  // Problems are appended to `out`, which must outlive the reader.
  JsonReader(std::string file, std::vector<ContentProblem>& out) : file_(std::move(file)), out_(out) {}

  const std::string& file() const { return file_; }

  // Parses `text`. On a syntax error records "line L, column C: <reason>" and returns false;
  // so does a number beyond the range of a double or nesting deeper than kMaxContentDepth
  // (at the path where they are). A member named twice in one object is a problem too, but
  // the document is still read.
  bool Parse(std::string_view text, Json* out);

  // Records a problem at the current path.
  void Problem(std::string what) { out_.push_back({file_, path_, std::move(what)}); }
  const std::string& path() const { return path_; }
  size_t problemCount() const { return out_.size(); }
  std::vector<ContentProblem>& Problems() { return out_; }

  // Extends the path for the lifetime of the returned scope.
  class Scope {
   public:
    Scope(std::string& path, size_t keep) : path_(path), keep_(keep) {}
    ~Scope() { path_.resize(keep_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    std::string& path_;
    size_t keep_;
  };
  [[nodiscard]] Scope Member(std::string_view name);
  [[nodiscard]] Scope Index(size_t i);
  [[nodiscard]] Scope Key(std::string_view keyText);  // keyText as it should appear inside [...]

 private:
  std::string file_;
  std::vector<ContentProblem>& out_;
  std::string path_;
};

// "a string", "a number (2.5)", "an object", ...: what a value is, for messages.
std::string Describe(const Json& j);

class ObjectReader;

// --- values ---------------------------------------------------------------------

void Read(JsonReader& r, const Json& j, bool& out);
void Read(JsonReader& r, const Json& j, int& out);
void Read(JsonReader& r, const Json& j, float& out);
void Read(JsonReader& r, const Json& j, double& out);
void Read(JsonReader& r, const Json& j, std::string& out);
void Read(JsonReader& r, const Json& j, engine::Vec3& out);

// Enumerations by member name; a number is accepted when it is a member's value.
template <class E>
  requires std::is_enum_v<E>
bool ParseEnumStrict(const Json& j, E* out) {
  for (auto& [value, name] : EnumTable<E>::entries) {
    if (j.is_string() && j.get_ref<const std::string&>() == name) {
      *out = value;
      return true;
    }
    if (j.is_number_integer() && j.get<long long>() == static_cast<long long>(value)) {
      *out = value;
      return true;
    }
  }
  return false;
}

template <class E>
  requires std::is_enum_v<E>
std::string EnumMembers() {
  std::string s;
  for (auto& [value, name] : EnumTable<E>::entries) {
    if (!s.empty()) s += ", ";
    s += name;
  }
  return s;
}

template <class E>
  requires std::is_enum_v<E>
void Read(JsonReader& r, const Json& j, E& out) {
  if (!ParseEnumStrict(j, &out))
    r.Problem(Describe(j) + " is not a " + std::string(EnumTypeName<E>()) + " (one of " + EnumMembers<E>() + ")");
}

// Records: any type with a Fields(ObjectReader&, T&) found by argument-dependent lookup.
template <class T>
concept Record = requires(ObjectReader& o, T& t) { Fields(o, t); };

template <class T>
  requires Record<T>
void Read(JsonReader& r, const Json& j, T& out);

template <class T>
void Read(JsonReader& r, const Json& j, std::vector<T>& out) {
  out.clear();
  if (!j.is_array()) {
    r.Problem("expected a list, found " + Describe(j));
    return;
  }
  out.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    auto scope = r.Index(i);
    Read(r, j[i], out[i]);
  }
}

// The key as it appears in a path, and reading a key.
inline std::string KeyText(const std::string& k) { return Json(k).dump(); }
inline std::string KeyText(int k) { return "key " + std::to_string(k); }
template <class E>
  requires std::is_enum_v<E>
std::string KeyText(E k) {
  return "\"" + EnumName(k) + "\"";
}
inline bool ReadKey(const Json& j, std::string* out) {
  if (!j.is_string()) return false;
  *out = j.get<std::string>();
  return true;
}
inline bool ReadKey(const Json& j, int* out) {
  if (!j.is_number_integer()) return false;
  long long v = j.get<long long>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  *out = static_cast<int>(v);
  return true;
}
template <class E>
  requires std::is_enum_v<E>
bool ReadKey(const Json& j, E* out) {
  return ParseEnumStrict(j, out);
}

// Authored dictionaries: [{"key": k, "value": v}, ...] in order; keys unique.
template <class K, class V>
void Read(JsonReader& r, const Json& j, OrderedMap<K, V>& out) {
  out.Clear();
  if (!j.is_array()) {
    r.Problem("expected a list of {\"key\", \"value\"} entries, found " + Describe(j));
    return;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    const Json& e = j[i];
    K key{};
    bool keyOk = e.is_object() && e.contains("key") && ReadKey(e["key"], &key);
    auto scope = keyOk ? r.Key(KeyText(key)) : r.Index(i);
    if (!e.is_object()) {
      r.Problem("expected a {\"key\", \"value\"} entry, found " + Describe(e));
      continue;
    }
    for (auto it = e.begin(); it != e.end(); ++it)
      if (it.key() != "key" && it.key() != "value") r.Problem("unknown member \"" + it.key() + "\" in an entry");
    if (!e.contains("key")) {
      r.Problem("entry has no \"key\"");
      continue;
    }
    if (!keyOk) {
      auto k = r.Member("key");
      if constexpr (std::is_enum_v<K>)
        r.Problem(Describe(e["key"]) + " is not a " + std::string(EnumTypeName<K>()) + " (one of " +
                  EnumMembers<K>() + ")");
      else if constexpr (std::is_same_v<K, int>)
        r.Problem("expected a whole number, found " + Describe(e["key"]));
      else
        r.Problem("expected a string, found " + Describe(e["key"]));
      continue;
    }
    if (!e.contains("value")) {
      r.Problem("entry has no \"value\"");
      continue;
    }
    V value{};
    Read(r, e["value"], value);
    if (out.ContainsKey(key)) {
      r.Problem("the key appears more than once");
      continue;
    }
    out.Add(std::move(key), std::move(value));
  }
}

// --- records --------------------------------------------------------------------

class ObjectReader {
 public:
  ObjectReader(JsonReader& r, const Json& obj) : r_(r), obj_(obj) {}

  // A member that must be present.
  template <class T>
  void Req(std::string_view name, T& out) {
    Member(name, out, true);
  }
  // A member that may be left out; the field then keeps its default.
  template <class T>
  void Opt(std::string_view name, T& out) {
    Member(name, out, false);
  }
  // Reports members that no Req/Opt asked for.
  void Finish();

  JsonReader& reader() { return r_; }

 private:
  template <class T>
  void Member(std::string_view name, T& out, bool required) {
    known_.push_back(name);
    auto it = obj_.find(name);
    auto scope = r_.Member(name);
    if (it == obj_.end()) {
      if (required) r_.Problem("missing");
      return;
    }
    Read(r_, *it, out);
  }

  JsonReader& r_;
  const Json& obj_;
  std::vector<std::string_view> known_;
};

template <class T>
  requires Record<T>
void Read(JsonReader& r, const Json& j, T& out) {
  if (!j.is_object()) {
    r.Problem("expected an object, found " + Describe(j));
    return;
  }
  ObjectReader o(r, j);
  Fields(o, out);
  o.Finish();
}

}  // namespace game
