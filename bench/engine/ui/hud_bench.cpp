// Layout and draw-list build of a full game HUD (about 40 widgets and 300 glyphs) plus a status
// overlay, per frame; reports the texture batches (draw calls) the frame needs.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "bench/support/allocation_counter.h"
#include "engine/core/component_registration.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/overlay.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"


namespace tf {
namespace {

// The status overlay: a frame, three bars and three labels, as the player's health display draws.
class StatusOverlay : public Component {
  TF_COMPONENT(StatusOverlay, Component)

 public:
  // The bar widths match the texts: the label rect is 160 wide, so 80/100 gives 160 * 0.8 = 128
  // and 60/100 gives 160 * 0.6 = 96. Change a text and its bar together, as nothing computes one
  // from the other.
  void OnGUI() override {
    Overlay& gui = Overlay::Of(world());
    gui.DrawTexture({20, 20, 310, 115}, "hud/frame");
    gui.DrawTexture({152, 48, 128, 19}, "hud/hp");
    gui.DrawTexture({152, 71, 96, 19}, "hud/mp");
    gui.DrawTexture({152, 94, 60, 8}, "hud/exp");
    GuiStyle style;
    style.fontSize = 14;
    gui.Label({24, 86, 50, 50}, "7", style);
    gui.Label({152, 48, 160, 19}, "80/100", style);
    gui.Label({152, 71, 160, 19}, "60/100", style);
  }
};
TF_REGISTER_COMPONENT(StatusOverlay);

// Builds the HUD inside its own world. The raw pointers refer to things that belong to that world,
// so they are good only as long as this object lives.
struct Hud {
  World world;
  UiSystem* ui = nullptr;
  // Counts calls to Box and also supplies the object names, "w0" upwards. The constructor ends
  // with 39; the "Hud" root and the "Status" object are created directly and so are not included.
  int widgets = 0;
  Image* cooldown = nullptr;
  Text* timer = nullptr;

  // Both anchors and the pivot get the same value, so pos is the offset between matching points of
  // parent and widget, and size is its full size. For example, anchor {1, 0} with pos {-40, 40}
  // puts the widget's bottom-right corner 40 left of and 40 above the parent's.
  GameObject* Box(GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject* o = world.CreateObject("w" + std::to_string(widgets++), parent);
    auto* r = o->AddComponent<UiRect>();
    r->anchorMin = r->anchorMax = r->pivot = anchor;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return o;
  }
  Image* Img(GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size, const char* sprite, Color c = {}) {
    auto* i = Box(parent, anchor, pos, size)->AddComponent<Image>();
    i->SetSprite(sprite);
    i->type = ImageType::Sliced;
    i->color = c;
    return i;
  }
  Text* Label(GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size, std::string s, int px,
              TextAnchor a = TextAnchor::MiddleCenter) {
    auto* t = Box(parent, anchor, pos, size)->AddComponent<Text>();
    t->text = std::move(s);
    t->fontSize = px;
    t->alignment = a;
    t->color = {1, 1, 1, 1};
    return t;
  }

  explicit Hud(Vec2 screen) {
    ui = &UiSystem::Of(world);
    // Must come before the Step that ends this constructor, so that the first frame already uses
    // the requested size.
    ui->SetScreenSize(screen);
    GameObject* root = world.CreateObject("Hud");
    root->AddComponent<Canvas>();
    const Color panel{0.05f, 0.07f, 0.1f, 0.7f};
    // Top bar: coins, score, timer, counters.
    Img(root, {0.5f, 1}, {0, -8}, {900, 64}, "ui/rounded", panel);
    Img(root, {0, 1}, {16, -16}, {40, 40}, "ui/circle", {1, 0.8f, 0.2f, 1});
    Label(root, {0, 1}, {64, -16}, {160, 40}, "Coins 12500", 22, TextAnchor::MiddleLeft);
    Label(root, {0.5f, 1}, {-300, -16}, {200, 40}, "Score 004210", 22);
    timer = Label(root, {0.5f, 1}, {0, -16}, {200, 40}, "02 : 45", 26);
    for (int i = 0; i < 3; ++i) {
      // Panels are 100 wide and start 110 apart (200, 310, 420), leaving gaps of 10. The label
      // below repeats the same rect, which centres its text on the panel.
      Img(root, {0.5f, 1}, {200.0f + i * 110, -14}, {100, 44}, "ui/rounded-small", panel);
      Label(root, {0.5f, 1}, {200.0f + i * 110, -14}, {100, 44}, std::to_string(i * 3) + " - 10", 18);
    }
    // Objective panel with a wrapped description.
    Img(root, {0, 1}, {16, -100}, {360, 150}, "ui/rounded", panel);
    // Inset from the panel above by 12 at the sides (28 - 16, and 336 = 360 - 24) and by 10 at top
    // and bottom. Resize both together.
    Label(root, {0, 1}, {28, -110}, {336, 130},
          "Hunt, eat and defeat the wild creatures of the jungle to raise your level. Find the hidden lair "
          "before the time runs out and bring your companion home.",
          18, TextAnchor::UpperLeft);
    // Action buttons bottom-right: icon, label, and a radial cool-down on the special attack.
    const char* icons[] = {"ui/icon/star", "ui/icon/heart", "ui/icon/plus", "ui/icon/check", "ui/icon/cross",
                           "ui/icon/arrow-left"};
    const char* names[] = {"Attack", "Heal", "Jump", "Use", "Drop", "Back"};
    for (int i = 0; i < 6; ++i) {
      // Fills three columns from right to left, then a second row above; i / 3 is an integer
      // division. For i = 4 the column is 1 and the row is 1, giving {-150, 150}. A step of 110
      // leaves 14 between the 96-wide buttons.
      const Vec2 at{-40.0f - (i % 3) * 110, 40.0f + (i / 3) * 110};
      Image* bg = Img(root, {1, 0}, at, {96, 96}, "ui/circle", {0.15f, 0.5f, 0.9f, 0.9f});
      bg->gameObject().AddComponent<Button>();
      // Icon and label are children of the button's background, so their anchors are relative to
      // it and they follow it when it moves.
      Img(&bg->gameObject(), {0.5f, 0.5f}, {0, 8}, {48, 48}, icons[i]);
      Label(&bg->gameObject(), {0.5f, 0}, {0, 6}, {96, 24}, names[i], 14);
    }
    // Repeats the rect of button 0, "Attack", but hangs from the root. If the button grid moves,
    // this has to move with it.
    cooldown = Img(root, {1, 0}, {-40, 40}, {96, 96}, "ui/circle", {0, 0, 0, 0.5f});
    cooldown->fillMethod = FillMethod::Radial360;
    // Pause and map buttons top-right, a minimap frame, joystick at the bottom-left.
    Img(root, {1, 1}, {-16, -16}, {56, 56}, "ui/icon/pause");
    Img(root, {1, 1}, {-80, -16}, {56, 56}, "ui/icon/home");
    Img(root, {1, 1}, {-16, -90}, {200, 200}, "ui/ring", {1, 1, 1, 0.8f});
    Img(root, {0, 0}, {40, 40}, {200, 200}, "ui/ring", {1, 1, 1, 0.4f});
    // Concentric with the ring above: 110 + 60 / 2 = 140 and 40 + 200 / 2 = 140.
    Img(root, {0, 0}, {110, 110}, {60, 60}, "ui/circle", {1, 1, 1, 0.6f});
    Label(root, {0.5f, 0}, {0, 20}, {600, 30}, "Tap the star to unleash a special attack", 16);
    Label(root, {0.5f, 0.5f}, {0, 120}, {700, 60},
          "Quest complete! The creatures of the riverbank bow to their new ruler. Reward: 250 coins", 20);
    world.CreateObject("Status")->AddComponent<StatusOverlay>();
    world.Step(1.0f / 60);  // bake the glyphs once
  }
};

// Calls Layout and Render directly instead of stepping the world, so the timed part is the UI
// system's work alone. The element, batch and vertex counters are read after the loop and describe
// the last frame built.
void BM_HudLayoutAndDrawList(benchmark::State& state) {
  Hud hud({1280, 720});
  int frame = 0;
  // Read after the Hud is built, which keeps its setup allocations out of the per-frame figure.
  const long allocationsBefore = tf::bench::AllocationCount();
  for (auto _ : state) {
    // Sweeps from 0.00 to 0.99 and starts again, so frame 250 gets 0.50. The value differs from
    // the previous frame's in each iteration.
    hud.cooldown->fillAmount = static_cast<float>(frame++ % 100) / 100.0f;
    hud.ui->Layout(hud.world);
    hud.ui->Render(hud.world);
    benchmark::DoNotOptimize(hud.ui->drawList().vertices().data());
  }
  // A glyph is one quad of four vertices, so a text element with 24 vertices adds 6. Elements
  // without a source are skipped before their type is asked for.
  size_t glyphQuads = 0;
  for (const DrawnElement& e : hud.ui->drawnElements())
    if (e.source && e.source->Type().IsA(Text::StaticType())) glyphQuads += e.vertexCount / 4;
  state.counters["widgets"] = hud.widgets;
  state.counters["glyphs"] = static_cast<double>(glyphQuads);
  state.counters["batches"] = static_cast<double>(hud.ui->drawList().batches().size());
  state.counters["allocsPerFrame"] =
      static_cast<double>(tf::bench::AllocationCount() - allocationsBefore) / static_cast<double>(state.iterations());
  state.counters["vertices"] = static_cast<double>(hud.ui->drawList().vertices().size());
}
BENCHMARK(BM_HudLayoutAndDrawList);

// A whole frame of the HUD world (BeforeUpdate layout + hit test, OnGUI overlay, Render).
void BM_HudWorldFrame(benchmark::State& state) {
  // The two benchmark arguments are the screen's width and height, in that order.
  Hud hud({static_cast<float>(state.range(0)), static_cast<float>(state.range(1))});
  const long allocationsBefore = tf::bench::AllocationCount();
  for (auto _ : state) hud.world.Step(1.0f / 60);
  state.counters["allocsPerFrame"] =
      static_cast<double>(tf::bench::AllocationCount() - allocationsBefore) / static_cast<double>(state.iterations());
  state.counters["batches"] = static_cast<double>(hud.ui->drawList().batches().size());
  state.counters["triangles"] = static_cast<double>(hud.ui->drawList().TriangleCount());
}
BENCHMARK(BM_HudWorldFrame)->Args({1280, 720})->Args({1920, 1080});

// Twenty creature health bars in the 3D view while the camera moves: projection and layout.
void BM_WorldCanvasFrame(benchmark::State& state) {
  World world;
  UiSystem& ui = UiSystem::Of(world);
  ui.SetScreenSize({1280, 720});
  GameObject* eye = world.CreateObject("Eye");
  eye->SetTag("MainCamera");
  eye->AddComponent<Camera>();
  for (int i = 0; i < 20; ++i) {
    GameObject* o = world.CreateObject("Bar" + std::to_string(i));
    auto* c = o->AddComponent<Canvas>();
    c->renderMode = CanvasRenderMode::WorldSpace;
    // Five columns at x from -2 to 2, with each bar one unit deeper than the last, from z = 5 to z
    // = 24. Bar 7 stands at x = 0, z = 12.
    o->transform().SetPosition({static_cast<float>(i % 5) - 2, 0, 5.0f + i});
    auto* r = o->AddComponent<UiRect>();
    r->sizeDelta = {200, 30};
    o->AddComponent<Image>();
    GameObject* f = world.CreateObject("Fill", o);
    auto* img = f->AddComponent<Image>();
    img->fillMethod = FillMethod::Horizontal;
    img->fillAmount = 0.5f;
  }
  // These steps run before the allocation count is read, so first-frame work is not charged to the
  // measured frames.
  for (int i = 0; i < 5; ++i) world.Step(1.0f / 60);
  float z = 0;
  const long allocationsBefore = tf::bench::AllocationCount();
  for (auto _ : state) {
    eye->transform().SetPosition({0, 0, z});
    // The camera advances 0.01 a frame until just past 2, then jumps back to 0. It stays almost 3
    // units short of the nearest bar at z = 5, so it never passes one.
    z = z > 2 ? 0 : z + 0.01f;
    world.Step(1.0f / 60);
  }
  state.counters["allocsPerFrame"] =
      static_cast<double>(tf::bench::AllocationCount() - allocationsBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WorldCanvasFrame);

}  // namespace
}  // namespace tf
