// The drag-and-drop tools: message names built from the type, who receives them, the drag that
// settles 1.25 times the offset from the finger, the glide back, sorting orders and the trigger key.

#include <gtest/gtest.h>

#include "engine/core/component_registration.h"
#include "engine/physics2d/box_collider2d.h"
#include "engine/physics2d/circle_collider2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/render/camera.h"
#include "game/babycare/tool_button.h"
#include "tests/game/babycare/baby_fixture.h"

namespace tf::game::test {

/// Records the tool messages of a milk bottle it receives, with the argument's name.
class MilkMessages : public Component {
  TF_COMPONENT(MilkMessages, Component)
 public:
  // Messages are kept in order of arrival, so comparing the whole list checks order and count
  // together. Tests that go through several phases clear it in between.
  std::vector<std::string> got;
  // Binds message names to methods. Only Milk names are bound, so a tool of another type finds no
  // receiver here. MilkTriggerStay is left out too, which is why a lasting contact shows up as
  // just an enter and an exit.
  static void Describe(ClassBuilder<MilkMessages>& b) {
    b.Message("MilkMouseDown", &MilkMessages::Down)
        .Message("MilkMouseDrag", &MilkMessages::Drag)
        .Message("MilkMouseUp", &MilkMessages::Up)
        .Message("MilkTriggerEnter", &MilkMessages::Enter)
        .Message("MilkTriggerExit", &MilkMessages::Exit);
  }
  void Down() { got.push_back("MilkMouseDown"); }
  void Drag() { got.push_back("MilkMouseDrag"); }
  void Up() { got.push_back("MilkMouseUp"); }
  // An empty reference is written as "?" rather than followed, so a missing argument shows up as a
  // failed comparison and not as a crash.
  void Enter(ObjectRef o) { got.push_back("MilkTriggerEnter " + (o ? o->name() : "?")); }
  void Exit(ObjectRef o) { got.push_back("MilkTriggerExit " + (o ? o->name() : "?")); }
};
TF_REGISTER_COMPONENT(MilkMessages);

namespace {

class Tools : public StageFixture {
 public:
  Tools() {
    GameObject* cam = Make("Stage Camera");
    // ScreenOf asks for Camera::Main, so the camera needs this tag. Without a main camera no
    // finger position could be turned into screen coordinates.
    cam->SetTag("MainCamera");
    cam->transform().SetPosition(Vec3(0, 0, -10));
    auto* c = cam->AddComponent<Camera>();
    c->orthographic = true;
    c->orthographicSize = 5;
    receiver = Make("Receiver")->AddComponent<MilkMessages>();
  }
  // Returns a tool whose clicks go to the shared receiver and whose OnCollision is left empty.
  // Callers make further changes, such as adding colliders or an offset, before the first Step.
  ToolButton* MakeTool(const std::string& name, ButtonType type, bool draggable, Vec3 at = Vec3(0), int order = 0) {
    GameObject* o = Make(name);
    o->transform().SetPosition(at);
    o->AddComponent<SpriteRenderer>()->sortingOrder = order;
    auto* tool = o->AddComponent<ToolButton>();
    tool->buttonType = type;
    tool->Draggable = draggable;
    tool->OnClick = &receiver->gameObject();
    return tool;
  }
  int Order(ToolButton* t) { return t->GetComponent<SpriteRenderer>()->sortingOrder; }
  // Drag takes screen points, while the tests think in stage units. This converts one to the other
  // through the same camera the world uses.
  Vec2 ScreenOf(Vec3 p) { return Vec2(Camera::Main(world())->WorldToScreenPoint(p)); }

  MilkMessages* receiver = nullptr;
};

// The name is the enumerator's exact spelling followed by the event's. Case is kept, as the small
// i of iPodVolumeDown shows, and a type that already ends in Button keeps that ending: RateButton
// gives RateButtonMouseDown.
TEST(ToolMessageNames, AreTheTypesNameAndTheEventsSuffix) {
  const struct {
    ButtonType type;
    ToolEvent event;
    const char* name;
  } cases[] = {{ButtonType::Milk, ToolEvent::MouseDown, "MilkMouseDown"},
               {ButtonType::RateButton, ToolEvent::MouseDown, "RateButtonMouseDown"},
               {ButtonType::EyeWater, ToolEvent::TriggerStay, "EyeWaterTriggerStay"},
               {ButtonType::Diaper, ToolEvent::TriggerEnter, "DiaperTriggerEnter"},
               {ButtonType::iPodVolumeDown, ToolEvent::CollisionExit, "iPodVolumeDownCollisionExit"},
               {ButtonType::RestartButton, ToolEvent::MouseUp, "RestartButtonMouseUp"},
               {ButtonType::BellyColliderForFaceExpression, ToolEvent::MouseDrag, "BellyColliderForFaceExpressionMouseDrag"}};
  for (const auto& c : cases) EXPECT_EQ(ToolMessageName(c.type, c.event), c.name);
}

TEST_F(Tools, APressedBottleSendsMilkMouseDownAndAnUnreceivedMessageIsDropped) {
  ToolButton* milk = MakeTool("Bottle", ButtonType::Milk, false);
  ToolButton* rate = MakeTool("Rate", ButtonType::RateButton, false, Vec3(3, 0, 0));
  Step(1);
  milk->Press();
  // The bottle is not draggable here, yet it still has to send its drag message. The Draggable
  // flag does not decide whether messages go out.
  milk->Drag(ScreenOf(Vec3(0)));
  milk->Release();
  EXPECT_EQ(receiver->got, (std::vector<std::string>{"MilkMouseDown", "MilkMouseDrag", "MilkMouseUp"}));
  receiver->got.clear();
  rate->Press();
  rate->Release();
  EXPECT_TRUE(receiver->got.empty()) << "nobody receives RateButtonMouseDown";
  EXPECT_EQ(logs.Count(LogLevel::Warning), 0) << "and that is no error";
  // The key holds the object's name, not its type, and the later press has replaced "Bottle".
  EXPECT_EQ(Settings::Of(world()).Get(keys::CurrentToolName), "Rate");
}

TEST_F(Tools, TriggerMessagesGoToOnCollisionWhichDefaultsToOnClick) {
  GameObject* face = Make("Face Area");
  face->transform().SetPosition(Vec3(4, 0, 0));
  // The face area has no body of its own. The bottle is made draggable so that it brings one,
  // along with a collider, to the contact.
  face->AddComponent<CircleCollider2D>()->isTrigger = true;
  for (bool ownReceiver : {false, true}) {
    SCOPED_TRACE(ownReceiver ? "its own contact receiver" : "OnCollision left empty");
    receiver->got.clear();
    ToolButton* milk = MakeTool(ownReceiver ? "Bottle 2" : "Bottle", ButtonType::Milk, true, Vec3(-4, 0, 0));
    MilkMessages* other = Make("Other")->AddComponent<MilkMessages>();
    // Set before the first Step, as the default is wanted only when this reference is empty.
    if (ownReceiver) milk->OnCollision = &other->gameObject();
    Step(2);
    // The bottle is placed straight on the face and later taken 8 units away, so there is one
    // clear enter and one clear exit. The steps after each move give physics time to notice.
    milk->transform().SetPosition(Vec3(4, 0, 0));
    Step(2);
    milk->transform().SetPosition(Vec3(-4, 0, 0));
    Step(2);
    const std::vector<std::string> expected{"MilkTriggerEnter Face Area", "MilkTriggerExit Face Area"};
    EXPECT_EQ((ownReceiver ? other : receiver)->got, expected);
    // The other receiver must stay empty, which shows that contact messages go to one place and
    // are not sent to both.
    EXPECT_TRUE((ownReceiver ? receiver : other)->got.empty());
    // Both objects are removed before the next case, so an old bottle can't touch the face again
    // and add messages.
    world().Destroy(&milk->gameObject());
    world().Destroy(&other->gameObject());
    Step(1);
  }
}

TEST_F(Tools, ADraggableToolGetsAKinematicBodyAndABoxOnlyWithoutACollider) {
  ToolButton* bare = MakeTool("Bare", ButtonType::Milk, true);
  ToolButton* round = MakeTool("Round", ButtonType::Milk, true, Vec3(3, 0, 0));
  // The collider is added after the tool component but before the first Step, and still prevents
  // the box. The tool therefore looks for colliders when it starts, not at the moment it is added.
  round->gameObject().AddComponent<CircleCollider2D>();
  ToolButton* button = MakeTool("Button", ButtonType::Toy, false, Vec3(-3, 0, 0));
  Step(1);
  const Rigidbody2D* body = bare->GetComponent<Rigidbody2D>();
  ASSERT_NE(body, nullptr);
  // Kinematic, without gravity or rotation, the body takes part in contacts but does not fall or
  // turn, so the drag alone decides where the tool is.
  EXPECT_TRUE(body->isKinematic());
  EXPECT_EQ(body->gravityScale, 0);
  EXPECT_TRUE(body->freezeRotation);
  EXPECT_NE(bare->GetComponent<BoxCollider2D>(), nullptr);
  EXPECT_EQ(round->GetComponent<BoxCollider2D>(), nullptr) << "it has a collider of its own";
  EXPECT_NE(round->GetComponent<Rigidbody2D>(), nullptr);
  EXPECT_EQ(button->GetComponent<Rigidbody2D>(), nullptr) << "a button that is not dragged gets nothing";
}

TEST_F(Tools, HeldStillTheDragSettlesAtTheFingerPlusOneAndAQuarterTheOffset) {
  ToolButton* milk = MakeTool("Bottle", ButtonType::Milk, true, Vec3(-5, -2, 1.5f));
  milk->DragPosOffset = Vec2(0.4f, -0.2f);
  Step(1);
  const Vec3 finger(1, 2, 0);
  milk->Press();
  // The tool closes in on its goal over several frames, so the finger is held for 60 of them. With
  // the finger at (1, 2) and an offset of (0.4, -0.2), it comes to rest at (1 + 0.5, 2 - 0.25) =
  // (1.5, 1.75).
  for (int i = 0; i < 60; ++i) {
    milk->Drag(ScreenOf(finger));
    Step(1);
  }
  const Vec3 p = milk->transform().localPosition();
  EXPECT_NEAR(p.x, finger.x + 1.25f * 0.4f, 1e-3f);
  EXPECT_NEAR(p.y, finger.y + 1.25f * -0.2f, 1e-3f);
  // The tool started at z = 1.5, so the 0 comes from the drag and not from its starting place.
  EXPECT_EQ(p.z, 0) << "dragged in the stage's plane";
}

TEST_F(Tools, ReleasedTheToolGlidesBackCloseToWhereItStartedAndKeepsItsOrder) {
  const Vec3 home(-5, -2, 1.5f);
  // Orders 5 and 3 are both different from 0, so the checks can tell a restored order from one
  // that was dropped to 0.
  ToolButton* milk = MakeTool("Bottle", ButtonType::Milk, true, home, 5);
  ToolButton* toy = MakeTool("Toy", ButtonType::Toy, false, Vec3(5, 0, 0), 3);
  Step(1);
  milk->Press();
  EXPECT_EQ(Order(milk), ToolButton::kPressedOrder) << "drawn above the others while held";
  for (int i = 0; i < 10; ++i) milk->Drag(ScreenOf(Vec3(2, 2, 0)));
  milk->Release();
  EXPECT_TRUE(milk->glidingBack());
  EXPECT_EQ(Order(milk), ToolButton::kPressedOrder) << "still above while it glides";
  // Half a second is too short to arrive and three more are enough. The glide ends once the tool
  // is near and does not snap to its start, so the remaining distance lies above 0 and below 0.01.
  StepSeconds(0.5);
  EXPECT_GT(math::Distance(milk->transform().localPosition(), home), 0.01f) << "a glide, not a jump";
  StepSeconds(3);
  EXPECT_FALSE(milk->glidingBack());
  const float left = math::Distance(milk->transform().localPosition(), home);
  EXPECT_LT(left, 0.01f);
  EXPECT_GT(left, 0.0f) << "it stops close by, not exactly home";
  EXPECT_EQ(Order(milk), 5) << "back at its own order";

  // A button that is not dragged never recorded its order: after a press it drops to 0.
  toy->Press();
  EXPECT_EQ(Order(toy), ToolButton::kPressedOrder);
  toy->Release();
  EXPECT_EQ(Order(toy), 0);
}

TEST_F(Tools, TheTriggerKeyNamesTheSenderAndATriggerExitEmptiesIt) {
  GameObject* tissue = Make("Tissue");
  tissue->AddComponent<BoxCollider2D>()->size = Vec2(1, 1);
  // The tears are not draggable and get no body from ToolButton, so the tissue has to bring the
  // body for the contact. Being kinematic, it stays where the test puts it.
  auto* body = tissue->AddComponent<Rigidbody2D>();
  body->SetIsKinematic(true);
  tissue->transform().SetPosition(Vec3(-6, 0, 0));
  ToolButton* left = MakeTool("Tear Left", ButtonType::EyeWater, false, Vec3(-1, 0, 0));
  left->gameObject().AddComponent<BoxCollider2D>()->isTrigger = true;
  ToolButton* right = MakeTool("Tear Right", ButtonType::EyeWater, false, Vec3(1, 0, 0));
  right->gameObject().AddComponent<BoxCollider2D>()->isTrigger = true;
  Step(1);
  // Reads the setting anew on each call, so every check sees the current value.
  auto key = [&] { return Settings::Of(world()).Get(keys::CurrentTriggerToolName); };
  tissue->transform().SetPosition(Vec3(-1, 0, 0));
  // The name is written while the contact lasts, so there must be enough steps for a stay to
  // follow the enter.
  Step(3);
  EXPECT_EQ(key(), "Tear Left");
  // The tissue goes back to empty ground before it visits the right tear. Any exit empties the
  // key, so moving straight across could mix the left tear's exit with the right tear's first
  // stay.
  tissue->transform().SetPosition(Vec3(-6, 0, 0));
  Step(2);
  EXPECT_EQ(key(), "") << "the exit empties it";
  tissue->transform().SetPosition(Vec3(1, 0, 0));
  Step(3);
  EXPECT_EQ(key(), "Tear Right") << "the next stay writes it again";
}

}  // namespace
}  // namespace tf::game::test
