#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

namespace tf {

namespace {
Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Whether `a` draws after `b`: world-space canvases come first, farthest first; screen canvases
// follow in sorting order.
template <class Entry>
bool DrawsAfter(const Entry& a, const Entry& b) {
  if (a.inWorld != b.inWorld) return b.inWorld;
  if (a.inWorld) return a.depth < b.depth;
  return a.canvas->sortingOrder > b.canvas->sortingOrder;
}
}  // namespace

struct UiSystem::Walk {
  bool draw = false;
  bool takesPointer = true;
  float alpha = 1;
};

UiSystem::UiSystem() : resources_(std::make_unique<UiResources>()), overlay_(*resources_) {}
UiSystem::~UiSystem() = default;

UiSystem& UiSystem::Of(World& world) {
  if (UiSystem* s = world.GetSystem<UiSystem>()) return *s;
  return world.AddSystem<UiSystem>();
}

void UiSystem::SetScreenSize(Vec2 pixels) {
  if (pixels.x >= 1 && pixels.y >= 1) screen_ = pixels;
}

void UiSystem::SetPointer(const UiPointer& pointer) { pointer_ = pointer; }

void UiSystem::BeginFrame(World&) { overlay_.BeginFrame(screen_); }

// --- Layout and hit-testing --------------------------------------------------------------------

void UiSystem::CollectCanvases(World& world) {
  canvases_.clear();
  // Room for every canvas of the world: world canvases (creatures' bars) come into view one by one.
  canvases_.reserve(world.AllOfType(Canvas::StaticType()).size());
  // Looked up only once a world-space canvas needs it, so a plain HUD never asks.
  const Camera* camera = nullptr;
  bool cameraLooked = false;
  for (Component* c : world.AllOfType(Canvas::StaticType())) {
    auto* canvas = static_cast<Canvas*>(c);
    if (!canvas->IsActiveAndEnabled() || canvas->IsDestroyRequested()) continue;
    // A canvas inside another canvas is laid out as part of the outer one.
    GameObject* parent = canvas->transform().parent();
    if (parent && parent->GetComponentInParent<Canvas>()) continue;
    CanvasEntry entry;
    entry.canvas = canvas;
    if (canvas->renderMode == CanvasRenderMode::WorldSpace) {
      if (!cameraLooked) {
        camera = Camera::Main(world);
        cameraLooked = true;
      }
      entry.inWorld = true;
      if (!camera || !ProjectWorldCanvas(world, *camera, entry)) continue;
    }
    canvases_.push_back(entry);
  }
  // Insertion sort: stable, and unlike std::stable_sort it needs no scratch memory per frame.
  for (size_t i = 1; i < canvases_.size(); ++i)
    for (size_t j = i; j > 0 && DrawsAfter(canvases_[j - 1], canvases_[j]); --j)
      std::swap(canvases_[j - 1], canvases_[j]);
}

bool UiSystem::ProjectWorldCanvas(World& world, const Camera& camera, CanvasEntry& entry) const {
  const Vec3 p = camera.WorldToScreenPoint(entry.canvas->transform().position());
  if (!(p.z > camera.nearClipPlane)) return false;  // behind the camera (or NaN)
  // The camera works in the render system's screen pixels, the UI in the ones it was given. Both
  // come from the drawable, but the render system takes the new size only in its Render, after
  // this system's; on the first frame and on a resize the ratio keeps the canvas on its object.
  const ScreenSize& cam = world.State<ScreenSize>();
  const Vec2 toUi = cam.width > 0 && cam.height > 0
                        ? screen_ / Vec2(static_cast<float>(cam.width), static_cast<float>(cam.height))
                        : Vec2(1);
  const float viewHeight = camera.pixelRect().height * toUi.y;
  // Pixels per world unit at that distance: the view's height over the height it spans there.
  const float span = camera.orthographic
                         ? 2 * camera.orthographicSize
                         : 2 * p.z * std::tan(glm::radians(glm::clamp(camera.fieldOfView, 1e-2f, 179.0f)) * 0.5f);
  const float k = span > 0 ? entry.canvas->worldScale * viewHeight / span : 0;
  if (!(k > 0) || !std::isfinite(k)) return false;
  entry.anchor = Vec2(p) * toUi;
  entry.depth = p.z;
  entry.scale = k;
  entry.alpha = entry.canvas->EdgeAlpha(entry.anchor, screen_);
  if (!(entry.alpha > 0)) return false;  // faded out at the edge, or off the screen
  const UiRect* rect = entry.canvas->gameObject().GetComponent<UiRect>();
  const Vec2 size = rect ? rect->sizeDelta : Vec2(100);
  const Vec2 pivot = rect ? rect->pivot : Vec2(0.5f);
  const Vec2 corner = entry.anchor - k * size * pivot;
  entry.rect = {corner.x, corner.y, k * size.x, k * size.y};
  return true;
}

void UiSystem::SetScaleOverride(float pixelsPerUnit) {
  scaleOverride_ = std::isfinite(pixelsPerUnit) && pixelsPerUnit > 0 ? pixelsPerUnit : 0.0f;
}

float UiSystem::ScreenScale(const Canvas& canvas) const {
  const float automatic = canvas.ScaleFactor(screen_);
  return scaleOverride_ > 0 ? std::min(scaleOverride_, automatic) : automatic;
}

float UiSystem::OverlayScale(float screenHeight, float referenceHeight) const {
  const float automatic = referenceHeight > 0 && screenHeight > 0 ? screenHeight / referenceHeight : 1.0f;
  return scaleOverride_ > 0 ? std::min(scaleOverride_, automatic) : automatic;
}

void UiSystem::WalkCanvas(const CanvasEntry& entry, Walk& walk) {
  GameObject& root = entry.canvas->gameObject();
  if (!entry.inWorld) {
    const float k = ScreenScale(*entry.canvas);
    const Vec2 size = ui::CanvasSize(screen_, k);
    walk.takesPointer = true;
    walk.alpha = 1;
    WalkNode(root, {0, 0, size.x, size.y}, Vec2(0), Vec2(k), nullptr, true, walk);
    return;
  }
  // The canvas's own rect gives its size; its pivot sits on the projected point.
  const UiRect* rect = root.GetComponent<UiRect>();
  const Vec2 size = rect ? rect->sizeDelta : Vec2(100);
  const Vec2 pivot = rect ? rect->pivot : Vec2(0.5f);
  walk.takesPointer = false;
  walk.alpha = entry.alpha;
  WalkNode(root, {0, 0, size.x, size.y}, entry.anchor - entry.scale * size * pivot, Vec2(entry.scale), nullptr, true,
           walk);
}

void UiSystem::WalkNode(GameObject& object, const Rect& parentLocal, Vec2 offset, Vec2 scale, Button* button,
                        bool isRoot, Walk& walk) {
  // A screen canvas fills the screen whatever its own rect and scale say; a world one is sized by
  // WalkCanvas.
  if (!object.activeInHierarchy() || object.IsDestroyRequested()) return;
  UiRect* rect = object.GetComponent<UiRect>();
  const Rect local = rect && !isRoot ? rect->Place(parentLocal) : parentLocal;
  const Vec2 pivot = rect ? rect->pivot : Vec2(0.5f);
  // The object's own scale acts about its pivot and carries down to its children.
  const Vec3& ls = object.transform().localScale();
  const Vec2 own = isRoot ? Vec2(1) : Vec2(ls.x, ls.y);
  const Vec2 pivotPoint = local.min() + local.size() * pivot;
  const Vec2 childOffset = offset + scale * pivotPoint * (Vec2(1) - own);
  const Vec2 childScale = scale * own;
  const Vec2 a = childOffset + childScale * local.min(), b = childOffset + childScale * local.max();
  const Rect screen{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  if (rect) rect->screenRect_ = screen;

  auto* ownButton = object.GetComponent<Button>();
  if (ownButton && ownButton->IsActiveAndEnabled()) button = ownButton;
  const float unitsToPixels = std::abs(childScale.y);

  Image* image = object.GetComponent<Image>();
  if (image && image->IsActiveAndEnabled()) {
    if (walk.draw) DrawImage(*image, screen, unitsToPixels, walk.alpha);
    if (image->raycastTarget && walk.takesPointer) hits_.push_back({screen, button});
  }
  Text* text = object.GetComponent<Text>();
  if (text && text->IsActiveAndEnabled()) {
    if (walk.draw) DrawText(*text, screen, unitsToPixels, walk.alpha);
    if (text->raycastTarget && walk.takesPointer) hits_.push_back({screen, button});
  }
  // A button takes the pointer over its own rect even without a picture of its own.
  if (ownButton && ownButton == button && walk.takesPointer) hits_.push_back({screen, button});

  for (GameObject* child : object.transform().children())
    WalkNode(*child, local, childOffset, childScale, button, false, walk);
}

void UiSystem::Layout(World& world) {
  CollectCanvases(world);
  hits_.clear();
  Walk walk;
  for (const CanvasEntry& c : canvases_) WalkCanvas(c, walk);
}

const UiSystem::HitEntry* UiSystem::HitTest(Vec2 point) const {
  // Entries are in draw order; the last one drawn is on top.
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
    if (it->rect.Contains(point)) return &*it;
  return nullptr;
}

bool UiSystem::PointerOverUi(Vec2 windowPoint) const { return HitTest(windowPoint) != nullptr; }

void UiSystem::BeforeUpdate(World& world) {
  Layout(world);
  const HitEntry* hit = HitTest(pointer_.position);
  // Handles from here on: a click handler may deactivate or destroy anything.
  const Ref<Button> over = hit ? hit->button : nullptr;
  hovered_ = pointer_.hovers ? over : nullptr;

  if (pointer_.pressed) {
    pressTakenByUi_ = hit != nullptr;
    pressed_ = over && over->CanClick() ? over : nullptr;
  } else if (!pointer_.held && !pointer_.released) {
    pressTakenByUi_ = false;
  }
  if (pointer_.released) {
    const Ref<Button> was = pressed_;
    pressed_.Reset();
    if (was && was == over && was->CanClick()) {
      ++clicks_;
      was->onClick.Invoke();
    }
  }
  pointer_.pressed = pointer_.released = false;
}

// --- Drawing -----------------------------------------------------------------------------------

void UiSystem::UpdateButtonStates(World& world) {
  ++stamp_;
  for (Component* c : world.AllOfType(Button::StaticType())) {
    auto* b = static_cast<Button*>(c);
    if (!b->IsActiveAndEnabled()) continue;
    if (!b->interactable) b->state_ = ButtonState::Disabled;
    else if (pressed_ == b && hovered_ == b) b->state_ = ButtonState::Pressed;
    else if (pressed_ == b && !pointer_.hovers) b->state_ = ButtonState::Pressed;
    else if (hovered_ == b && !pointer_.held) b->state_ = ButtonState::Highlighted;
    else b->state_ = ButtonState::Normal;
    if (Image* target = b->Target()) {
      target->tint_ = b->ColorFor(b->state_);
      target->tintStamp_ = stamp_;
    }
  }
}

bool UiSystem::UnderScreenUi(const Rect& rect) const {
  // Only screen canvases add hit entries, so every entry is a HUD widget.
  for (const HitEntry& h : hits_)
    if (rect.Overlaps(h.rect)) return true;
  return false;
}

void UiSystem::DrawImage(Image& image, const Rect& rect, float unitsToPixels, float alpha) {
  if (!image.hasResolved_ || image.resolvedName_ != image.sprite.name) {
    image.resolved_ = resources_->sprites.Resolve(image.sprite.name);
    image.resolvedName_ = image.sprite.name;
    image.hasResolved_ = true;
  }
  Color color = image.tintStamp_ == stamp_ ? Multiply(image.color, image.tint_) : image.color;
  color.a *= alpha;
  ui::ImageShape shape;
  shape.type = image.type;
  shape.fillMethod = image.fillMethod;
  shape.fillOrigin = image.fillOrigin;
  shape.fillAmount = image.fillAmount;
  shape.fillClockwise = image.fillClockwise;
  shape.borderScale = unitsToPixels;
  const uint32_t first = static_cast<uint32_t>(drawList_.vertices().size());
  ui::EmitImage(drawList_, rect, image.resolved_, shape, ToRgba8(color));
  drawn_.push_back({&image, first, static_cast<uint32_t>(drawList_.vertices().size()) - first});
}

void UiSystem::DrawText(Text& text, const Rect& rect, float unitsToPixels, float alpha) {
  if (text.text.empty() || text.color.a * alpha <= 0) return;
  TextSettings settings = text.SettingsAt(unitsToPixels);
  auto& r = *resources_;
  if (text.bestFit) {
    // The largest size in the range at which everything fits; the smallest when none does.
    const int hi = std::max(text.bestFitMinSize, text.bestFitMaxSize), lo = std::max(1, text.bestFitMinSize);
    for (int size = hi; size >= lo; --size) {
      settings.pixelSize = size * unitsToPixels;
      if (r.layout.Layout(r.fonts, text.text, rect, settings, r.glyphs).fits) break;
    }
  } else {
    r.layout.Layout(r.fonts, text.text, rect, settings, r.glyphs);
  }
  const uint32_t first = static_cast<uint32_t>(drawList_.vertices().size());
  Color color = text.color;
  color.a *= alpha;
  EmitGlyphs(drawList_, r.glyphs, ToRgba8(color));
  drawn_.push_back({&text, first, static_cast<uint32_t>(drawList_.vertices().size()) - first});
}

void UiSystem::Render(World& world) {
  UpdateButtonStates(world);
  drawList_.Clear();
  drawn_.clear();
  CollectCanvases(world);
  // World canvases that meet a HUD widget of this frame's layout (still in hits_) stay out; they
  // are first in the list, so this runs before the walk rebuilds the hits.
  for (CanvasEntry& c : canvases_)
    if (c.inWorld && c.canvas->hideUnderScreenUi && UnderScreenUi(c.rect)) c.canvas = nullptr;
  hits_.clear();
  Walk walk;
  walk.draw = true;
  for (const CanvasEntry& c : canvases_)
    if (c.canvas) WalkCanvas(c, walk);
  if (!overlay_.drawList().vertices().empty()) {
    const uint32_t first = static_cast<uint32_t>(drawList_.vertices().size());
    drawList_.Append(overlay_.drawList());
    drawn_.push_back({nullptr, first, static_cast<uint32_t>(drawList_.vertices().size()) - first});
  }
}

std::vector<UiVertex> UiSystem::VerticesOf(const Component& source) const {
  std::vector<UiVertex> out;
  for (const DrawnElement& e : drawn_)
    if (e.source == &source)
      out.insert(out.end(), drawList_.vertices().begin() + e.firstVertex,
                 drawList_.vertices().begin() + e.firstVertex + e.vertexCount);
  return out;
}

}  // namespace tf
