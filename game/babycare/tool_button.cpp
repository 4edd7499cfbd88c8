/*
 * Turns pointer and contact events on a sprite into named messages, and moves a draggable sprite
 * after the finger and back. Start must run first: it builds the message names, completes the
 * physics parts and records the resting place and camera depth that the drag and glide use.
 * Presses and releases store the tool's name and tag in the settings before the message goes out,
 * and trigger events do the same with a key shared by the tools of the world, so a receiver can
 * read there which tool is meant.
 */
#include "game/babycare/tool_button.h"

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/pointer_event.h"
#include "engine/physics2d/box_collider2d.h"
#include "engine/physics2d/circle_collider2d.h"
#include "engine/physics2d/collision2d.h"
#include "engine/physics2d/polygon_collider2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "game/shell/settings_keys.h"

namespace tf::game {

TF_REGISTER_COMPONENT(ToolButton);

namespace {
// Indexed by the numeric value of ToolEvent, so both lists must change together; TriggerStay is 7
// and picks the eighth text here.
constexpr std::array<std::string_view, kToolEventCount> kSuffixes{
    "MouseDown", "MouseUp", "MouseDrag", "CollisionEnter", "CollisionStay", "CollisionExit",
    "TriggerEnter", "TriggerStay", "TriggerExit"};

// What the trigger key holds as far as the stage's tools wrote it, so a trigger that stays on the
// same tool every physics step does not write the same text to the store again.
struct TriggerKeyWritten {
  std::string value;
  // False until the first write, which therefore always reaches the store: the key may still hold
  // text from before this world existed.
  bool known = false;
};

// Drag factor: the part of the gap to the finger closed each frame.
constexpr float kDragFollow = 0.8f;
// The glide back covers this many times the frame time of the remaining distance each frame.
constexpr float kGlideRate = 5;
// Closing a fraction of the gap never quite reaches the target, so the glide ends once less than
// this distance is left.
constexpr float kGlideDone = 0.01f;
}  // namespace

// The number is checked before it is used as an index, so a value outside the enum reads as "None"
// instead of running past the table.
std::string_view ButtonTypeName(ButtonType type) {
  const auto i = static_cast<int32_t>(type);
  return i >= 0 && i < EnumNames<ButtonType>::kCount ? EnumNames<ButtonType>::kNames[i] : "None";
}

std::string ToolMessageName(ButtonType type, ToolEvent event) {
  std::string name(ButtonTypeName(type));
  name += kSuffixes[static_cast<size_t>(event)];
  return name;
}

void ToolButton::Describe(ClassBuilder<ToolButton>& b) {
  b.Field("buttonType", &ToolButton::buttonType)
      .Field("OnClick", &ToolButton::OnClick)
      .Field("Draggable", &ToolButton::Draggable)
      .Field("DragPosOffset", &ToolButton::DragPosOffset)
      .Field("OnCollision", &ToolButton::OnCollision);
}

// The names are fixed here: a later change of buttonType does not alter the messages sent.
void ToolButton::Start() {
  for (size_t i = 0; i < kToolEventCount; ++i) messages_[i] = ToolMessageName(buttonType, static_cast<ToolEvent>(i));
  GameObject& self = gameObject();
  if (Draggable) {
    // Remembered because a press overwrites the sorting order and the end of the glide has to
    // restore it.
    if (const SpriteRenderer* sprite = GetComponent<SpriteRenderer>()) OwnLayerOrder = sprite->sortingOrder;
    // A body set up in the scene keeps its settings. An added one is kinematic and without
    // gravity, so the drag and the glide decide where the tool is.
    if (!GetComponent<Rigidbody2D>()) {
      Rigidbody2D* body = self.AddComponent<Rigidbody2D>();
      body->gravityScale = 0;
      body->SetIsKinematic(true);
      body->freezeRotation = true;
    }
    // Any of the three shapes will do; a box is added only when none is present.
    if (!GetComponent<BoxCollider2D>() && !GetComponent<PolygonCollider2D>() && !GetComponent<CircleCollider2D>())
      self.AddComponent<BoxCollider2D>();
  }
  // Copied once, so a different OnClick assigned later does not redirect the contact messages.
  if (!OnCollision) OnCollision = OnClick;
  // Local, so a tool returns to its place on the parent even if the parent has moved meanwhile.
  InitialPos = transform().localPosition();
  const Camera* camera = Camera::Main(world());
  // ScreenToWorldPoint needs the depth in front of the camera: a camera at z -10 and a tool at z 0
  // give 10.
  MousePositionOffsetZ = transform().position().z - (camera ? camera->transform().position().z : 0.0f);
}

void ToolButton::Send(const ObjectRef& receiver, ToolEvent event, const MessageArg& arg) {
  if (GameObject* target = receiver.Get()) target->BroadcastMessage(messages_[static_cast<size_t>(event)], arg);
}

void ToolButton::SetSortingOrder(int order) {
  if (SpriteRenderer* sprite = GetComponent<SpriteRenderer>()) sprite->sortingOrder = order;
}

void ToolButton::WriteToolKeys() {
  Settings settings = Settings::Of(world());
  settings.Set(keys::CurrentToolName, gameObject().name());
  settings.Set(keys::CurrentToolTag, gameObject().tag());
}

// The record is shared by the world's tools. With two tools in triggers at once, each finds the
// other's name there and writes its own again.
void ToolButton::WriteTriggerKey(std::string_view value) {
  TriggerKeyWritten& written = world().State<TriggerKeyWritten>();
  if (written.known && written.value == value) return;
  written.value.assign(value);
  written.known = true;
  Settings::Of(world()).Set(keys::CurrentTriggerToolName, value);
}

void ToolButton::OnPointerDown(const PointerEvent&) { Press(); }
void ToolButton::OnPointerDrag(const PointerEvent& e) { Drag(e.screenPosition); }
void ToolButton::OnPointerUp(const PointerEvent&) { Release(); }

void ToolButton::Press() {
  SetSortingOrder(kPressedOrder);
  WriteToolKeys();
  Send(OnClick, ToolEvent::MouseDown);
}

void ToolButton::Drag(Vec2 screenPosition) {
  if (Draggable) {
    if (const Camera* camera = Camera::Main(world())) {
      Vec3 point = camera->ScreenToWorldPoint(Vec3(screenPosition, MousePositionOffsetZ));
      // The finger's point in the space the tool's local position lives in.
      if (const GameObject* parent = transform().parent()) point = parent->transform().InverseTransformPoint(point);
      // Closes 80 % of the gap per drag event: with no offset, a tool at 0 and a finger at 10 give
      // 8, then 9.6, then 9.92. Local z becomes 0 until the glide restores it.
      const Vec3 now = transform().localPosition();
      transform().SetLocalPosition(Vec3(now.x + (point.x - now.x) * kDragFollow + DragPosOffset.x,
                                        now.y + (point.y - now.y) * kDragFollow + DragPosOffset.y, 0));
    }
  }
  // Sent for a fixed button too, and also when no camera was found to drag with.
  Send(OnClick, ToolEvent::MouseDrag);
}

void ToolButton::Release() {
  // Written again because another tool may have been pressed since this one went down.
  WriteToolKeys();
  // A draggable tool keeps the pressed order during the glide, so it stays in front until it is
  // back.
  if (Draggable) StartRoutine(ButtonBackOnPosition());
  else SetSortingOrder(OwnLayerOrder);
  Send(OnClick, ToolEvent::MouseUp);
}

// Counts running glides instead of setting a flag: if a second release starts another,
// glidingBack() stays true until both have ended.
Routine ToolButton::ButtonBackOnPosition() {
  log::Debug("BackOnPos");
  ++glideRoutines_;
  while (math::Distance(transform().localPosition(), InitialPos) >= kGlideDone) {
    const Vec3 now = transform().localPosition();
    // At 60 frames a second this is about 0.083, so one unit of distance shrinks below 0.01 in
    // some 53 frames, a little under a second.
    const float t = kGlideRate * world().time().smoothDeltaTime();
    transform().SetLocalPosition(now + (InitialPos - now) * t);
    co_await NextFrame{};
  }
  --glideRoutines_;
  SetSortingOrder(OwnLayerOrder);
}

void ToolButton::OnTriggerEnter2D(Collider2D& other) {
  log::Debug(": " + std::string(ButtonTypeName(buttonType)) + " : " + other.gameObject().name());
  WriteTriggerKey(gameObject().name());
  Send(OnCollision, ToolEvent::TriggerEnter, ObjectRef(&other.gameObject()));
}

void ToolButton::OnTriggerStay2D(Collider2D& other) {
  // Repeated on each step because another tool's enter or exit may have replaced the shared key
  // since.
  WriteTriggerKey(gameObject().name());
  Send(OnCollision, ToolEvent::TriggerStay, ObjectRef(&other.gameObject()));
}

void ToolButton::OnTriggerExit2D(Collider2D& other) {
  WriteTriggerKey("");
  Send(OnCollision, ToolEvent::TriggerExit, ObjectRef(&other.gameObject()));
}

// Solid contacts report the other object but leave the trigger key alone.
void ToolButton::OnCollisionEnter2D(const Collision2D& c) { Send(OnCollision, ToolEvent::CollisionEnter, ObjectRef(c.gameObject)); }
void ToolButton::OnCollisionStay2D(const Collision2D& c) { Send(OnCollision, ToolEvent::CollisionStay, ObjectRef(c.gameObject)); }
void ToolButton::OnCollisionExit2D(const Collision2D& c) { Send(OnCollision, ToolEvent::CollisionExit, ObjectRef(c.gameObject)); }

}  // namespace tf::game
