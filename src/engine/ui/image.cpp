// Graphics: UiMesh, colour packing, Image (simple, sliced, filled) and its fills.
//
//   UiMesh      vertices mapped to screen, command merging
//   Image       sprite resolution, native size, Populate
//   fills       horizontal, vertical, radial 360
#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/ui_sprites.h"
#include "engine/ui_system.h"

namespace engine {

uint32_t PackColor(const Color& c) {
  auto ch = [](float v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 255.f)); };
  return (ch(c.r) << 24) | (ch(c.g) << 16) | (ch(c.b) << 8) | ch(c.a);
}

// --- UiMesh ----------------------------------------------------------------------

uint32_t UiMesh::AddVertex(Vec2 local, Vec2 uv, uint32_t rgba) {
  Vec2 s = toScreen_.Apply(local);
  list_.vertices.push_back({s.x, s.y, uv.x, uv.y, rgba});
  return static_cast<uint32_t>(list_.vertices.size() - 1);
}

void UiMesh::AddTriangle(uint32_t i0, uint32_t i1, uint32_t i2) {
  auto& cmds = list_.commands;
  const uint32_t at = static_cast<uint32_t>(list_.indices.size());
  // A command can only grow at the end of the index list (a pop-mask command reuses an
  // earlier range, so it never matches).
  if (cmds.empty() || cmds.back().texture != texture_ || cmds.back().stencil != stencil_ ||
      cmds.back().stencilRef != ref_ || cmds.back().firstIndex + cmds.back().indexCount != at) {
    UiDrawCmd cmd;
    cmd.texture = texture_;
    cmd.stencil = stencil_;
    cmd.stencilRef = ref_;
    cmd.firstIndex = at;
    cmds.push_back(cmd);
  }
  list_.indices.push_back(i0);
  list_.indices.push_back(i1);
  list_.indices.push_back(i2);
  cmds.back().indexCount += 3;
}

void UiMesh::AddQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, uint32_t rgba) {
  uint32_t a = AddVertex({min.x, max.y}, uvMin, rgba);
  uint32_t b = AddVertex({max.x, max.y}, {uvMax.x, uvMin.y}, rgba);
  uint32_t c = AddVertex({max.x, min.y}, uvMax, rgba);
  uint32_t d = AddVertex({min.x, min.y}, {uvMin.x, uvMax.y}, rgba);
  AddTriangle(a, b, c);
  AddTriangle(a, c, d);
}

// --- Image -----------------------------------------------------------------------

void Image::SetSprite(std::string name) {
  if (name == sprite_) return;
  sprite_ = std::move(name);
  resolvedRevision_ = ~0ull;
}

int Image::Resolve(const SpriteAtlas& atlas) {
  // Names are looked up only when the name or the atlas changed, not every frame.
  if (resolvedRevision_ != atlas.revision()) {
    spriteId_ = atlas.Lookup(sprite_, gameObject().name());
    resolvedRevision_ = atlas.revision();
  }
  return spriteId_;
}

void Image::SetNativeSize() {
  UiSystem* ui = world().GetSystem<UiSystem>();
  if (!ui || sprite_.empty()) return;
  const Sprite* s = ui->sprites().Get(Resolve(ui->sprites()));
  RectTransform* rt = GetComponent<RectTransform>();
  if (!s || !rt) return;
  rt->SetSize({float(s->width), float(s->height)});
}

namespace {

// Maps local positions inside `r` to texture coordinates (uv0 at the top-left corner).
struct UvMap {
  Rect r;
  Vec2 uv0, uv1;
  Vec2 operator()(Vec2 p) const {
    float fx = r.width != 0 ? (p.x - r.x) / r.width : 0;
    float fy = r.height != 0 ? (r.y + r.height - p.y) / r.height : 0;
    return {uv0.x + fx * (uv1.x - uv0.x), uv0.y + fy * (uv1.y - uv0.y)};
  }
};

void AddMappedQuad(UiMesh& mesh, Vec2 min, Vec2 max, const UvMap& map, uint32_t rgba) {
  mesh.AddQuad(min, max, map({min.x, max.y}), map({max.x, min.y}), rgba);
}

// The point where a ray from the rect's centre at `angle` (radians, y up) leaves the rect.
Vec2 EdgePoint(const Rect& r, float angle) {
  Vec2 c = r.center();
  float hx = r.width * 0.5f, hy = r.height * 0.5f;
  float dx = std::cos(angle), dy = std::sin(angle);
  float tx = std::fabs(dx) > 1e-6f ? hx / std::fabs(dx) : 1e30f;
  float ty = std::fabs(dy) > 1e-6f ? hy / std::fabs(dy) : 1e30f;
  float t = std::min(tx, ty);
  return {c.x + dx * t, c.y + dy * t};
}

// A fan from the centre sweeping `amount` of a full turn from the origin side.
void RadialFill(UiMesh& mesh, const Rect& r, const UvMap& map, int origin, bool clockwise, float amount,
                uint32_t rgba) {
  constexpr float kPi = 3.14159265358979f;
  constexpr float kTurn = 2 * kPi;
  static constexpr float kOriginAngle[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom right top left
  const float start = kOriginAngle[std::clamp(origin, 0, 3)];
  const float dir = clockwise ? -1.f : 1.f;  // clockwise on screen turns towards -angle (y up)
  const float sweep = amount * kTurn;

  // Corners crossed by the sweep, in sweep order, between its two edge points.
  float cornerAt[4];
  int n = 0;
  const Vec2 c = r.center();
  const Vec2 corners[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
  for (const Vec2& k : corners) {
    float a = std::atan2(k.y - c.y, k.x - c.x);
    float off = std::fmod((a - start) * dir + 2 * kTurn, kTurn);
    if (off > 1e-6f && off < sweep - 1e-6f) cornerAt[n++] = off;
  }
  for (int i = 1; i < n; ++i)  // at most four: insertion sort
    for (int j = i; j > 0 && cornerAt[j - 1] > cornerAt[j]; --j) std::swap(cornerAt[j - 1], cornerAt[j]);

  uint32_t centre = mesh.AddVertex(c, map(c), rgba);
  Vec2 p = EdgePoint(r, start);
  uint32_t prev = mesh.AddVertex(p, map(p), rgba);
  for (int i = 0; i <= n; ++i) {
    float off = i < n ? cornerAt[i] : sweep;
    Vec2 q = EdgePoint(r, start + dir * off);
    uint32_t cur = mesh.AddVertex(q, map(q), rgba);
    mesh.AddTriangle(centre, prev, cur);
    prev = cur;
  }
}

// Nine patches: corners keep the sprite's pixel borders, edges and centre stretch.
void SlicedQuads(UiMesh& mesh, const Rect& r, const Sprite& s, uint32_t rgba) {
  float l = s.border.x, b = s.border.y, rt = s.border.z, t = s.border.w;
  // Shrink the borders together when the rect is smaller than they are.
  float fx = (l + rt) > r.width && (l + rt) > 0 ? r.width / (l + rt) : 1;
  float fy = (b + t) > r.height && (b + t) > 0 ? r.height / (b + t) : 1;
  const float xs[4] = {r.x, r.x + l * fx, r.x + r.width - rt * fx, r.x + r.width};
  const float ys[4] = {r.y, r.y + b * fy, r.y + r.height - t * fy, r.y + r.height};
  const float du = s.uvMax.x - s.uvMin.x, dv = s.uvMax.y - s.uvMin.y;
  const float us[4] = {s.uvMin.x, s.uvMin.x + du * l / s.width, s.uvMax.x - du * rt / s.width, s.uvMax.x};
  // v runs top-down; ys run bottom-up.
  const float vs[4] = {s.uvMax.y, s.uvMax.y - dv * b / s.height, s.uvMin.y + dv * t / s.height, s.uvMin.y};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
      mesh.AddQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j + 1]}, {us[i + 1], vs[j]}, rgba);
    }
}

}  // namespace

void Image::Populate(UiMesh& mesh, const Rect& rect, const UiContext& ctx) {
  const Sprite* sp = nullptr;
  if (!sprite_.empty() && ctx.sprites) sp = ctx.sprites->Get(Resolve(*ctx.sprites));
  const uint32_t rgba = PackColor(color());
  Rect r = rect;
  UvMap map{r, {0, 0}, {1, 1}};
  if (sp) {
    mesh.SetTexture(UiTexture::Sprites);
    if (preserveAspect && sp->width > 0 && sp->height > 0 && r.width > 0 && r.height > 0) {
      float k = std::min(r.width / sp->width, r.height / sp->height);
      Vec2 size{sp->width * k, sp->height * k};
      Vec2 c = r.center();
      r = {c.x - size.x / 2, c.y - size.y / 2, size.x, size.y};
    }
    map = {r, sp->uvMin, sp->uvMax};
  } else {
    mesh.SetTexture(UiTexture::White);
    map = {r, {0, 0}, {1, 1}};
  }
  if (r.width <= 0 || r.height <= 0) return;

  const bool sliced = type == Type::Sliced && sp && sp->border != Vec4(0, 0, 0, 0);
  if (sliced) {
    SlicedQuads(mesh, r, *sp, rgba);
    return;
  }
  if (type != Type::Filled || fillAmount >= 1) {
    AddMappedQuad(mesh, r.min(), r.max(), map, rgba);
    return;
  }
  const float f = Clamp01(fillAmount);
  if (f <= 0) return;
  switch (fillMethod) {
    case FillMethod::Horizontal:
      if (fillOrigin == 1)
        AddMappedQuad(mesh, {r.x + r.width * (1 - f), r.y}, r.max(), map, rgba);
      else
        AddMappedQuad(mesh, r.min(), {r.x + r.width * f, r.y + r.height}, map, rgba);
      break;
    case FillMethod::Vertical:
      if (fillOrigin == 1)
        AddMappedQuad(mesh, {r.x, r.y + r.height * (1 - f)}, r.max(), map, rgba);
      else
        AddMappedQuad(mesh, r.min(), {r.x + r.width, r.y + r.height * f}, map, rgba);
      break;
    case FillMethod::Radial360:
      RadialFill(mesh, r, map, fillOrigin, fillClockwise, f, rgba);
      break;
  }
}

}  // namespace engine
