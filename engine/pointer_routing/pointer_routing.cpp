/*
 * Turns the input system's pointer into UI input and, for presses the UI leaves alone, into
 * pointer hooks on scene objects. Each frame PointerToUi copies the contact to the UI ahead of its
 * hit test; PointerToWorld runs after that test because it asks whether the UI took the press. The
 * object picked at the press stays in pressed_, and drags and the release go to it without another
 * pick.
 */
#include "engine/pointer_routing/pointer_routing.h"

#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/physics2d/physics2d_world.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"

namespace tf {

namespace {

template <class Fn>
void Deliver(GameObject* object, Fn&& hook) {
  if (!object || object->IsDestroyRequested() || !object->activeInHierarchy()) return;
  ObjectRef guard(object);
  const std::vector<Component*>& comps = object->components();
  // A hook may destroy the object or change its components, so the guard and the size are checked
  // again before each step.
  for (size_t i = 0; i < comps.size() && guard; ++i)
    if (comps[i]->IsActiveAndEnabled()) hook(*comps[i]);
}

}  // namespace

void InstallPointerRouting(World& world) {
  InputSystem::Of(world);
  UiSystem::Of(world);
  // Looking first keeps a second call from adding a duplicate.
  if (!world.GetSystem<PointerToUi>()) world.AddSystem<PointerToUi>();
  if (!world.GetSystem<PointerToWorld>()) world.AddSystem<PointerToWorld>();
}

void PointerToUi::BeforeUpdate(World& world) {
  InputSystem* input = world.GetSystem<InputSystem>();
  UiSystem* ui = world.GetSystem<UiSystem>();
  if (!input || !ui) return;
  ui->SetScreenSize(input->windowSize());
  const PointerContact& p = input->pointer();
  UiPointer up;
  up.position = p.position;
  // A contact an on-screen control claimed is not the UI's.
  up.held = p.held && !p.claimed;
  up.pressed = p.pressed && !p.claimed;
  up.released = p.released && !p.claimed;
  ui->SetPointer(up);
}

// On a miss worldPoint stays as the caller set it. A 2D hit wins even when a 3D collider is
// nearer; its z comes from the collider's object, since the overlap test uses only x and y.
GameObject* PointerToWorld::Pick(World& world, Vec2 screen, Vec3* worldPoint) {
  Camera* camera = Camera::Main(world);
  if (!camera) return nullptr;
  if (Physics2DWorld* p2 = Physics2DWorld::Find(world)) {
    const Vec3 at = camera->ScreenToWorldPoint(Vec3(screen, camera->nearClipPlane));
    if (Collider2D* hit = p2->OverlapPoint(Vec2(at))) {
      if (worldPoint) *worldPoint = Vec3(at.x, at.y, hit->transform().position().z);
      return &hit->gameObject();
    }
  }
  if (PhysicsWorld* p3 = PhysicsWorld::Find(world)) {
    if (auto hit = p3->Raycast(camera->ScreenPointToRay(Vec3(screen, 0)), camera->farClipPlane)) {
      if (worldPoint) *worldPoint = hit->point;
      return hit->gameObject;
    }
  }
  return nullptr;
}

void PointerToWorld::BeforeUpdate(World& world) {
  InputSystem* input = world.GetSystem<InputSystem>();
  if (!input) return;
  const PointerContact& p = input->pointer();
  UiSystem* ui = world.GetSystem<UiSystem>();
  PointerEvent e;
  e.screenPosition = p.position;
  e.delta = p.delta;
  e.pointerId = p.id;
  // Drags and the release: the pointer at the press's depth (not at the near plane).
  auto atPressDepth = [&] {
    if (Camera* camera = Camera::Main(world)) e.worldPosition = camera->ScreenToWorldPoint(Vec3(p.position, pressDepth_));
  };
  if (p.pressed && !p.claimed && !(ui && ui->PressTakenByUi())) {
    Vec3 at(0);
    pressed_ = Pick(world, p.position, &at);
    // Depth is measured along forward, not as straight distance: with the camera at z = -10 facing
    // +z, a hit at (3, 0, 0) gives 10, the z that ScreenToWorldPoint expects.
    if (Camera* camera = Camera::Main(world); camera && pressed_)
      pressDepth_ = glm::dot(at - camera->transform().position(), camera->transform().forward());
    e.worldPosition = at;
    Deliver(pressed_.Get(), [&](Component& c) { c.OnPointerDown(e); });
  } else if (pressed_ && p.held) {
    atPressDepth();
    Deliver(pressed_.Get(), [&](Component& c) { c.OnPointerDrag(e); });
  }
  // Not an else: a press and release within one frame must give both hooks.
  if (pressed_ && p.released) {
    atPressDepth();
    GameObject* target = pressed_.Get();
    // Cleared before delivery, so pressed() is already null inside OnPointerUp.
    pressed_.Reset();
    Deliver(target, [&](Component& c) { c.OnPointerUp(e); });
  }
}

}  // namespace tf
