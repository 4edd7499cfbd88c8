#pragma once
// A pressable or draggable sprite of the baby-care stage: the tools, the tears on the baby's face
// and the stage's buttons. It turns presses, drags and releases and the sprite's 2D contacts into
// named messages for a receiver, built from its type's name and the event ("MilkMouseDown",
// "EyeWaterTriggerStay"); the receiver is chosen in the scene and may lack the operation, which
// then is simply not called. A draggable tool follows the finger and glides back when let go.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/message.h"
#include "engine/core/reflect.h"

namespace tf::game {

/// What a tool is; its value's name starts every message the tool sends.
enum class ButtonType : int32_t {
  None, HeadPhone, CakePastry, MedicinePill, iPodNext, iPodPrevious, iPodVolumeUp, iPodVolumeDown, iPodStop, Fruit,
  MixtureMachine, FruitBasket, JuiceGlass, Chair, Lights, OxygenMask, BPCheck, StethoScope, TubeGel, UltraSono,
  Diaper, MouthPiece, Tissue, Milk, Powder, AppleInHand, BellyColliderForFaceExpression, HomeIcon, ClinicIcon,
  BabyIcon, BackButton, PlayButton, RateButton, ShareButton, CameraButton, EyeWater, Toy, FBLikeButton,
  RestartButton,
};

/// The events a tool reports, in the order of their suffixes.
enum class ToolEvent : uint8_t {
  MouseDown, MouseUp, MouseDrag, CollisionEnter, CollisionStay, CollisionExit, TriggerEnter, TriggerStay, TriggerExit,
};
inline constexpr size_t kToolEventCount = 9;

/// The name of a type's value ("Milk").
std::string_view ButtonTypeName(ButtonType type);
/// The message a tool of `type` sends for `event` ("MilkMouseDown").
std::string ToolMessageName(ButtonType type, ToolEvent event);

class ToolButton : public Component {
  TF_COMPONENT(ToolButton, Component)
 public:
  ButtonType buttonType = ButtonType::None;
  /// Receives the press, drag and release messages.
  ObjectRef OnClick;
  /// Follows the finger while held and glides back when let go.
  bool Draggable = false;
  /// Added to the dragged position every drag frame, so a held sprite settles 1.25 times as far
  /// from the finger (the drag closes only 80 % of the gap each frame).
  Vec2 DragPosOffset{0, 0};
  /// Receives the contact and trigger messages; OnClick when left empty.
  ObjectRef OnCollision;

  /// Sorting order of a pressed sprite: above every other sprite of the stage.
  static constexpr int kPressedOrder = 2;

  static void Describe(ClassBuilder<ToolButton>& b);

  void Start() override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnTriggerEnter2D(Collider2D& other) override;
  void OnTriggerStay2D(Collider2D& other) override;
  void OnTriggerExit2D(Collider2D& other) override;
  void OnCollisionEnter2D(const Collision2D& c) override;
  void OnCollisionStay2D(const Collision2D& c) override;
  void OnCollisionExit2D(const Collision2D& c) override;

  /// The press, drag and release as the pointer routing delivers them (tests call them too).
  void Press();
  void Drag(Vec2 screenPosition);
  void Release();

  const Vec3& initialPosition() const { return InitialPos; }
  int32_t ownLayerOrder() const { return OwnLayerOrder; }
  /// Whether the glide back to the starting place is under way.
  bool glidingBack() const { return glideRoutines_ > 0; }

 private:
  void Send(const ObjectRef& receiver, ToolEvent event, const MessageArg& arg = {});
  void SetSortingOrder(int order);
  void WriteToolKeys();
  /// Writes the trigger key, skipping a write of the value it already holds.
  void WriteTriggerKey(std::string_view value);
  Routine ButtonBackOnPosition();

  Vec3 InitialPos{0, 0, 0};
  float MousePositionOffsetZ = 0;
  int32_t OwnLayerOrder = 0;
  // Built once, so sending a message every frame allocates nothing.
  std::array<std::string, kToolEventCount> messages_;
  int glideRoutines_ = 0;
};

}  // namespace tf::game

TF_ENUM_NAMES(tf::game::ButtonType, "None", "HeadPhone", "CakePastry", "MedicinePill", "iPodNext", "iPodPrevious",
              "iPodVolumeUp", "iPodVolumeDown", "iPodStop", "Fruit", "MixtureMachine", "FruitBasket", "JuiceGlass",
              "Chair", "Lights", "OxygenMask", "BPCheck", "StethoScope", "TubeGel", "UltraSono", "Diaper", "MouthPiece",
              "Tissue", "Milk", "Powder", "AppleInHand", "BellyColliderForFaceExpression", "HomeIcon", "ClinicIcon",
              "BabyIcon", "BackButton", "PlayButton", "RateButton", "ShareButton", "CameraButton", "EyeWater", "Toy",
              "FBLikeButton", "RestartButton");
