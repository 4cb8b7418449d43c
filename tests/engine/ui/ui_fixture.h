// Shared fixture for UI tests: a world with a UiSystem, a canvas, node builders, and
// measurements of the built draw list.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ui.h"
#include "engine/world.h"

namespace engine::test {

class UiFixture : public ::testing::Test {
 protected:
  World world;
  UiSystem& ui = world.AddSystem<UiSystem>(world);
  GameObject& canvasObj = world.CreateObject("Canvas");
  Canvas& canvas = canvasObj.AddComponent<Canvas>();

  // A node under `parent` (the canvas by default): point anchors at `anchor`, pivot 0.5.
  RectTransform& Node(const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, GameObject* parent = nullptr) {
    GameObject& go = world.CreateObject(name, &(parent ? *parent : canvasObj).transform());
    auto& rt = go.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return rt;
  }
  template <class G = Image>
  G& Graphic(RectTransform& rt, Color c = {1, 1, 1, 1}) {
    auto& g = rt.gameObject().AddComponent<G>();
    g.SetColor(c);
    return g;
  }
  void Frames(int n, float dt = 1 / 60.f) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
};

// Area (screen pixels) of the triangles of draw command `cmd`.
inline float CommandArea(const UiDrawList& list, const UiDrawCmd& cmd) {
  float area = 0;
  for (uint32_t i = cmd.firstIndex; i < cmd.firstIndex + cmd.indexCount; i += 3) {
    const UiVertex& a = list.vertices[list.indices[i]];
    const UiVertex& b = list.vertices[list.indices[i + 1]];
    const UiVertex& c = list.vertices[list.indices[i + 2]];
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}

inline float ListArea(const UiDrawList& list) {
  float area = 0;
  for (auto& cmd : list.commands) area += CommandArea(list, cmd);
  return area;
}

// Area-weighted centroid of every triangle in the list.
inline Vec2 ListCentroid(const UiDrawList& list) {
  Vec2 sum{0, 0};
  float total = 0;
  for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
    const UiVertex& a = list.vertices[list.indices[i]];
    const UiVertex& b = list.vertices[list.indices[i + 1]];
    const UiVertex& c = list.vertices[list.indices[i + 2]];
    float area = std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    sum += Vec2((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3) * area;
    total += area;
  }
  return total > 0 ? sum / total : Vec2(0, 0);
}

}  // namespace engine::test
