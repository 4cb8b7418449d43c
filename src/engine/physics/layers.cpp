// The process-wide layer name table.
#include <array>
#include <string>

#include "engine/log.h"
#include "engine/physics.h"

namespace engine {
namespace {

// Indexed by layer number, with an empty string marking an unnamed layer. Built on first call, so
// it is ready whoever asks first.
std::array<std::string, LayerMask::kLayerCount>& Names() {
  static std::array<std::string, LayerMask::kLayerCount> names = [] {
    std::array<std::string, LayerMask::kLayerCount> n;
    n[0] = "Default";
    return n;
  }();
  return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Without this an empty name would match the first unnamed slot, layer 1 in a fresh table.
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int i = 0; i < kLayerCount; ++i)
    if (names[i] == name) return i;
  return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  // The view points into the table. It stays valid for a named layer because DefineLayer never
  // replaces a name.
  return Names()[layer];
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  // Layers 0 and 3 give 1 | 8 = 9; if no name is known the mask stays 0 and matches nothing.
  uint32_t mask = 0;
  for (std::string_view n : names) {
    int layer = NameToLayer(n);
    if (layer < 0)
      LogWarning("[Physics] no layer named '" + std::string(n) + "': left out of the mask");
    else
      mask |= 1u << layer;
  }
  return mask;
}

bool LayerMask::DefineLayer(int layer, std::string_view name) {
  if (layer < 0 || layer >= kLayerCount || name.empty()) {
    LogError("[Physics] cannot name layer " + std::to_string(layer) + " '" + std::string(name) +
             "': layers are 0..31 with a non-empty name");
    return false;
  }
  auto& names = Names();
  // Repeating the same definition succeeds, so this must precede the taken check.
  if (names[layer] == name) return true;
  if (!names[layer].empty()) {
    LogError("[Physics] layer " + std::to_string(layer) + " is already named '" + names[layer] + "', not '" +
             std::string(name) + "'");
    return false;
  }
  // Names stay unique because NameToLayer stops at the first match.
  if (int other = NameToLayer(name); other >= 0) {
    LogError("[Physics] layer name '" + std::string(name) + "' is already layer " + std::to_string(other));
    return false;
  }
  names[layer] = std::string(name);
  return true;
}

}  // namespace engine
