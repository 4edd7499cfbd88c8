#include "game/quest/autoplay_bot.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_press.h"
#include "game/babycare/baby_manager.h"
#include "game/babycare/tool_button.h"
#include "game/combat/arpg_camera.h"
#include "game/combat/status.h"
#include "game/creatures/ai_friend.h"
#include "game/creatures/follow_player.h"
#include "game/creatures/patrolling_ai.h"
#include "game/creatures/vehicle_health.h"
#include "game/quest/bot_perception.h"
#include "game/quest/collide_and_kill.h"
#include "game/quest/human_limits.h"
#include "game/quest/quest_manager.h"
#include "game/util/ui_glue.h"

namespace tf::game {

TF_REGISTER_COMPONENT(AutoplayBot);

// The human mode's eyes and hands.
struct HumanPlay {
  explicit HumanPlay(uint64_t seed) : hands(budget), mouse(seed) {}
  human::PressBudget budget;
  human::Hands hands;
  human::MouseHand mouse;
  human::ReactionClock clock;
  BotPerception perception;
  bool looking = false;  // inside the frame's look at every candidate
};

AutoplayBot::AutoplayBot() = default;
AutoplayBot::~AutoplayBot() = default;

void AutoplayBot::PlayAsHuman(uint64_t seed) { human_ = std::make_unique<HumanPlay>(seed); }

namespace {
bool Shown(const ObjectRef& o) { return o && o->activeInHierarchy(); }

// Degrees in (-180, 180].
float WrapAngle(float a) {
  a = std::fmod(a + 180.0f, 360.0f);
  if (a < 0) a += 360.0f;
  return a - 180.0f;
}

// The button under `root` showing `label` (on itself or a child), or null.
GameObject* LabelledButtonUnder(GameObject* root, std::string_view label) {
  if (!root) return nullptr;
  for (Button* b : root->GetComponentsInChildren<Button>())
    for (const Text* t : b->gameObject().GetComponentsInChildren<Text>())
      if (t->IsActiveAndEnabled() && t->text == label) return &b->gameObject();
  return nullptr;
}

// Longest the bot stands waiting for a lagging ally before it swims on.
constexpr float kAllyLagSeconds = 5;

bool Alive(const GameObject& o) {
  const StatusC* s = o.GetComponent<StatusC>();
  return s && !s->dead && s->health > 0 && o.activeInHierarchy() && !o.IsDestroyRequested();
}
}  // namespace

void AutoplayBot::Describe(ClassBuilder<AutoplayBot>& b) {
  b.Field("biteRange", &AutoplayBot::biteRange)
      .Field("biteOffset", &AutoplayBot::biteOffset)
      .Field("slotTolerance", &AutoplayBot::slotTolerance)
      .Field("biteHeight", &AutoplayBot::biteHeight)
      .Field("heightTolerance", &AutoplayBot::heightTolerance)
      .Field("fullTurnAngle", &AutoplayBot::fullTurnAngle)
      .Field("allyWaitDistance", &AutoplayBot::allyWaitDistance)
      .Field("allyFirstStrikeSeconds", &AutoplayBot::allyFirstStrikeSeconds);
}

void AutoplayBot::OnEnable() {
  InputSystem::Of(world()).AddFeeder(this);
  feeding_ = true;
}

void AutoplayBot::OnDisable() {
  if (!feeding_) return;
  if (InputSystem* input = world().GetSystem<InputSystem>()) input->RemoveFeeder(this);
  feeding_ = false;
}

void AutoplayBot::Report(const std::string& line) {
  if (onEvent) onEvent(line);
  else log::Info("autoplay: " + line);
}

bool AutoplayBot::PressButton(GameObject* button) {
  const std::optional<Vec2> point = button ? UiPressPoint(*button) : std::nullopt;
  if (!point) return false;  // hidden, or not laid out yet
  if (human_) {
    // A person takes in what has just shown before pressing it, and presses only so fast.
    const double now = world().time().time();
    if (!human_->clock.Ready(*button, world().time().frameCount(), now) || !human_->budget.TryPress(now)) return false;
    ++presses_;
  }
  InputSystem& input = InputSystem::Of(world());
  input.SetPointer(*point);
  input.PressPointer();
  pointerHeld_ = true;
  return true;
}

void AutoplayBot::Update() {
  vertical_ = horizontal_ = 0;
  rise_ = dive_ = bite_ = eat_ = false;
  if (pointerHeld_) {
    // One frame down, then up: a click.
    InputSystem::Of(world()).ReleasePointer();
    pointerHeld_ = false;
    return;
  }
  if (outcome_ != Outcome::Playing) return;
  QuestManager* quest = QuestManager::ins(world());
  if (!quest) {
    if (fromMenu) WalkMenus();
    return;
  }
  if (quest->Quest.empty()) return;
  // The first-run tutorial, skipped as a player who knows the controls would.
  if (Shown(quest->TutorialPnl)) {
    // Once: the panel stays up until the relay it starts has loaded.
    if (!tutorialSkipped_ && PressButton(LabelledButtonUnder(quest->TutorialPnl.Get(), "Skip"))) {
      tutorialSkipped_ = true;
      Report("tutorial skipped");
    }
    return;
  }
  const size_t index = static_cast<size_t>(std::clamp<int32_t>(quest->currentQuest, 0, static_cast<int32_t>(quest->Quest.size()) - 1));
  const Quests& q = quest->Quest[index];

  ReportProgress("checkpoint", quest->checkPoints, q.CheckPointsInLevel, checkpoints_);
  ReportProgress("wrecked", quest->objectDestroyed, q.ObjectsDestroyInLevel, wrecked_);
  ReportProgress("meal", quest->eatCount, q.EatsInLevel, meals_);
  if (quest->enemyDead > kills_) {
    kills_ = quest->enemyDead;
    GameObject* t = target_.Get();
    Report("kill " + std::to_string(kills_) + " of " + std::to_string(q.KillsInLevel) +
           (t && !Alive(*t) ? ": " + t->name() : ""));
  }

  // A cut scene is skipped with its Skip button, as a player in a hurry would.
  if (quest->CutScenePlaying()) {
    GameObject* caption = quest->CutSceneText ? quest->CutSceneText->gameObject().transform().parent() : nullptr;
    GameObject* skip = caption ? caption->transform().Find("SkipButton") : nullptr;
    if (PressButton(skip)) Report("cut scene skipped");
    return;
  }

  const StatusC* own = quest->status.Get();
  if (Shown(quest->FailurePanel) || Shown(quest->RevivePanel) || Shown(quest->ResetTimePnl) ||
      (started_ && own && own->dead)) {
    Report("failure: quest " + std::to_string(index + 1) + " is lost");
    outcome_ = Outcome::Failure;
    return;
  }
  if (Shown(quest->SuccessPanel) || Shown(quest->QuestEndPanel)) {
    if (!successSeen_) {
      successSeen_ = true;
      Report("success: quest " + std::to_string(index + 1) + " complete, score " + std::to_string(quest->currentScore));
      // A bot that took over after the briefing (after a script) knows the balance, not the gain.
      Report("coins: " + std::to_string(Coins(world())) +
             (briefingSeen_ ? " (+" + std::to_string(Coins(world()) - coinsBefore_) + ")" : ""));
    }
    // The success screen's "Next" once the screen lets it be pressed, or the last quest's button
    // back to the level grid.
    GameObject* next = quest->nextLevelBtn && quest->nextLevelBtn->interactable ? &quest->nextLevelBtn->gameObject() : nullptr;
    if (Shown(quest->QuestEndPanel)) next = quest->QuestEndPanel->transform().Find("NextButton");
    if (PressButton(next)) {
      Report("next pressed");
      outcome_ = Outcome::Success;
    }
    return;
  }

  if (Shown(quest->InstructionPanel)) {
    const Text* briefing = quest->InstructionalDiscription.Get();
    if (!briefing || briefing->text != q.Objective) return;  // still typing
    if (!briefingSeen_) {
      briefingSeen_ = true;
      Report("briefing: " + q.Objective);
      coinsBefore_ = Coins(world());
    }
    GameObject* panel = quest->InstructionPanel.Get();
    GameObject* start = panel ? panel->transform().Find("StartButton") : nullptr;
    if (PressButton(start) && !started_) {
      started_ = true;
      Report("start pressed");
    }
    return;
  }
  if (!quest->OkPressed || quest->isCompleted) return;
  GameObject* level = q.Level.Get();
  if (BabyManager* baby = level ? level->GetComponentInChildren<BabyManager>() : nullptr) CareForBaby(*baby);
  else Hunt(*quest);
}

ToolButton* AutoplayBot::ToolUnderHand(const BabyManager& baby, const GameObject& hand) const {
  GameObject* stage = baby.transform().parent();
  if (!stage) return nullptr;
  ToolButton* best = nullptr;
  float bestSq = 0;
  for (ToolButton* tool : stage->GetComponentsInChildren<ToolButton>()) {
    const ButtonType t = tool->buttonType;
    if (t != ButtonType::Diaper && t != ButtonType::MouthPiece && t != ButtonType::Milk && t != ButtonType::Powder) continue;
    if (!tool->gameObject().activeInHierarchy()) continue;
    const Vec3 d = tool->transform().position() - hand.transform().position();
    const float sq = d.x * d.x + d.y * d.y;
    if (!best || sq < bestSq) {
      best = tool;
      bestSq = sq;
    }
  }
  return best;
}

ToolButton* AutoplayBot::ToolOfType(const BabyManager& baby, int type) const {
  GameObject* stage = baby.transform().parent();
  if (!stage) return nullptr;
  for (ToolButton* tool : stage->GetComponentsInChildren<ToolButton>())
    if (static_cast<int>(tool->buttonType) == type && tool->gameObject().activeInHierarchy()) return tool;
  return nullptr;
}

void AutoplayBot::CareForBaby(BabyManager& baby) {
  InputSystem& input = InputSystem::Of(world());
  if (drag_.active) {
    ++drag_.frame;
    if (drag_.frame <= drag_.moveFrames) {
      const float t = static_cast<float>(drag_.frame) / static_cast<float>(drag_.moveFrames);
      input.SetPointer(drag_.from + (drag_.to - drag_.from) * t);
    } else if (drag_.frame > drag_.moveFrames + drag_.holdFrames) {
      input.ReleasePointer();
      drag_.active = false;
    }
    return;
  }
  const BabyCondition now = baby.condition();
  ToolButton* tool = nullptr;
  if (now == BabyCondition::ChangeDiaper) {
    // A wet nappy comes first, whatever the hand shows: the baby takes nothing else while crying.
    // Once the wet one is off, the change is under way.
    if (!baby.WetNappy || !baby.WetNappy->activeSelf()) return;
    tool = ToolOfType(baby, static_cast<int>(ButtonType::Diaper));
  } else {
    BabyCondition step;
    GameObject* hand = nullptr;
    if (!baby.CurrentStep(step, &hand) || !hand || !hand->activeInHierarchy()) return;  // between steps, or done
    // The dummy and the bottle only go to a calm baby; the powder and the nappy at any time.
    if (step != BabyCondition::Crying && step != BabyCondition::ChangeDiaper && now != BabyCondition::none) return;
    tool = ToolUnderHand(baby, *hand);
  }
  const Camera* camera = Camera::Main(world());
  if (!tool || !camera || tool->glidingBack()) return;
  const GameObject* stage = baby.transform().parent();
  const char* targetTag = tool->buttonType == ButtonType::Diaper ? "NappyCollider" : "FaceCollider";
  const GameObject* target = nullptr;
  if (tool->buttonType != ButtonType::Powder)
    for (GameObject* o : world().FindGameObjectsWithTag(targetTag))
      if (stage && o->transform().IsChildOf(*stage)) target = o;
  if (human_) {
    const double now = world().time().time();
    if (!human_->clock.Ready(tool->gameObject(), world().time().frameCount(), now) || !human_->budget.TryPress(now)) return;
    ++presses_;
  }
  const Vec3 from = camera->WorldToScreenPoint(tool->transform().position());
  const Vec3 to = camera->WorldToScreenPoint(target ? target->transform().position() : tool->transform().position());
  drag_ = ToolDrag{true, Vec2(from), Vec2(to), 0, target ? kDragFrames : 1, target ? kHoldFrames : kPowderHoldFrames};
  input.SetPointer(drag_.from);
  input.PressPointer();
  Report("baby care: " + tool->gameObject().name() + (target ? " onto " + target->name() : " held"));
}

void AutoplayBot::WalkMenus() {
  if (menuPause_ > 0) {
    --menuPause_;
    return;
  }
  auto press = [this](GameObject* button, const std::string& what) {
    if (!PressButton(button)) return false;
    Report("menu: " + what);
    menuPause_ = menuPauseFrames;
    return true;
  };
  auto pressLabel = [&](const std::string& label) {
    GameObject* button = FindButtonByLabel(world(), label);
    return button && press(button, "\"" + label + "\"");
  };
  // In the order a first run meets them: the consent covers everything, the language panel the
  // name panel beneath it.
  if (pressLabel("Agree") || pressLabel("OK")) return;
  // The name, when a shown field asks for one: focus it, type, then save.
  for (InputField* field : world().FindObjectsOfType<InputField>()) {
    if (!field->IsActiveAndEnabled() || !field->interactable || !field->text().empty()) continue;
    if (!field->isFocused()) {
      press(&field->gameObject(), "name field");
    } else {
      InputSystem::Of(world()).TypeText(menuName);
      Report("menu: typed " + menuName);
      menuPause_ = menuPauseFrames;
    }
    return;
  }
  for (const std::string& label : {std::string("Save"), std::string("Quests"), std::string("Play"), menuCharacter, std::string("Jungle"),
                                   std::to_string(menuLevel)})
    if (pressLabel(label)) return;
}

GameObject* AutoplayBot::NearestCountedEnemy(QuestManager& quest, const Vec3& from) const {
  const Quests& q = quest.Quest[static_cast<size_t>(quest.currentQuest)];
  GameObject* level = q.Level.Get();
  if (!level) return nullptr;
  GameObject* best = nullptr;
  float bestSq = 0;
  for (GameObject* e : level->transform().children()) {
    if (!e->CompareTag("Enemy") || !Alive(*e) || !QuestManager::KillCounts(quest.currentQuest, e->name())) continue;
    if (!Noticed(*e)) continue;
    const Vec3 d = Where(*e) - from;
    const float sq = glm::dot(d, d);
    if (!best || sq < bestSq) {
      best = e;
      bestSq = sq;
    }
  }
  return best;
}

GameObject* AutoplayBot::NearestObjective(QuestManager& quest, const Vec3& from, GoalKind& kind) const {
  const Quests& q = quest.Quest[static_cast<size_t>(quest.currentQuest)];
  GameObject* level = q.Level.Get();
  GameObject* best = nullptr;
  float bestSq = 0;
  auto consider = [&](GameObject* o, GoalKind k) {
    if (!Noticed(*o)) return;
    const Vec3 d = Where(*o) - from;
    const float sq = glm::dot(d, d);
    if (!best || sq < bestSq) {
      best = o;
      bestSq = sq;
      kind = k;
    }
  };
  if (level && quest.objectDestroyed < q.ObjectsDestroyInLevel)
    for (GameObject* o : level->transform().children()) {
      const auto* target = o->GetComponent<VehicleHealth>();
      if (target && !target->destroyed() && o->activeInHierarchy() && target->WouldCount(quest.currentQuest))
        consider(o, GoalKind::Wreck);
    }
  if (level && quest.checkPoints < q.CheckPointsInLevel)
    for (GameObject* o : level->transform().children()) {
      if (!o->activeInHierarchy()) continue;
      const auto* follower = o->GetComponent<FollowPlayer>();
      const auto* patrol = o->GetComponent<PatrollingAiC>();
      const Collider* volume = o->GetComponent<Collider>();
      // The kill zones of the checkpoint quest count when entered, like checkpoints.
      const bool zone = quest.currentQuest == CollideAndKill::kCheckpointQuest && o->GetComponent<CollideAndKill>();
      const bool checkpoint = (o->CompareTag("CheckPoint") || zone) && volume && volume->enabled();
      const bool friendToFree = o->CompareTag("Friend") && follower && !follower->enabled();
      const bool netted = o->name().find("Dolphin") != std::string::npos && patrol && !patrol->enabled();
      if (checkpoint || friendToFree || netted) consider(o, GoalKind::Touch);
    }
  if (quest.eatCount < q.EatsInLevel)
    for (GameObject* o : world().AllWithTag("Fish"))
      if (o->activeInHierarchy() && !o->IsDestroyRequested() && o->transform().parent() == nullptr) consider(o, GoalKind::Touch);
  return best;
}

bool AutoplayBot::GoalStillOpen(const GameObject& target) const {
  if (!target.activeInHierarchy() || target.IsDestroyRequested()) return false;
  switch (goal_) {
    case GoalKind::Kill: return Alive(target);
    case GoalKind::Wreck: {
      const auto* health = target.GetComponent<VehicleHealth>();
      return health && !health->destroyed();
    }
    case GoalKind::Touch: {
      if (const auto* follower = target.GetComponent<FollowPlayer>()) return !follower->enabled();
      const auto* patrol = target.GetComponent<PatrollingAiC>();
      if (patrol && target.name().find("Dolphin") != std::string::npos) return !patrol->enabled();
      if (target.CompareTag("Fish")) return target.transform().parent() == nullptr;  // not yet in the mouth
      const Collider* volume = target.GetComponent<Collider>();
      return volume && volume->enabled();
    }
  }
  return false;
}

void AutoplayBot::ReportProgress(const char* what, int32_t now, int32_t of, int32_t& seen) {
  if (now <= seen) return;
  seen = now;
  Report(std::string(what) + " " + std::to_string(now) + " of " + std::to_string(of));
}

void AutoplayBot::Hunt(QuestManager& quest) {
  if (quest.currentQuest < 0 || static_cast<size_t>(quest.currentQuest) >= quest.Quest.size()) return;
  GameObject* player = world().FindWithTag("Player");
  ARPGcameraC* camera = world().FindObjectOfType<ARPGcameraC>();
  if (!player || !camera) return;
  const Vec3 own = player->transform().position();
  if (human_) {
    // Look at every candidate this frame; what was seen reaches the choice a reaction time late.
    human_->perception.BeginLook(world(), Camera::Main(world()), own, world().time().time());
    human_->looking = true;
    GoalKind kind;
    NearestCountedEnemy(quest, own);
    NearestObjective(quest, own, kind);
    human_->looking = false;
    human_->perception.EndLook();
  }
  GameObject* target = target_.Get();
  AIfriendC* ally = AllyOf(*player);
  // An escort the ally fights beside the player goes first, even while the bot waits at the enemy
  // the quest counts: the ally then turns to that one, and the bot lets it strike first.
  GameObject* allyFoe = ally ? ally->followTarget.Get() : nullptr;
  const GameObject* level = quest.Quest[static_cast<size_t>(quest.currentQuest)].Level.Get();
  const bool helpAlly = allyFoe && allyFoe != target && allyFoe->CompareTag("Enemy") && Alive(*allyFoe) && level &&
                        allyFoe->transform().IsChildOf(*level) && !QuestManager::KillCounts(quest.currentQuest, allyFoe->name()) &&
                        math::Distance(allyFoe->transform().position(), own) < allyWaitDistance;
  if (helpAlly && goal_ == GoalKind::Kill && target && !allyStruck_) target = nullptr;
  if (!target || !GoalStillOpen(*target) || !Noticed(*target)) {
    // The ally shares the prey: E lets it eat, where it has an eating clip.
    if (target && goal_ == GoalKind::Kill && !GoalStillOpen(*target) && ally && !ally->eatAnimation.empty())
      eatPending_ = true;
    goal_ = GoalKind::Kill;
    target = helpAlly ? allyFoe : NearestCountedEnemy(quest, own);
    if (!target) target = NearestObjective(quest, own, goal_);
    target_ = target;
    bestSlotDistance_ = 1e9f;
    stuckFor_ = 0;
    closer_ = 1;
    bitingFor_ = 0;
    lastHealth_ = -1;
    const StatusC* status = target ? target->GetComponent<StatusC>() : nullptr;
    healthAtWait_ = status ? status->health : 0;
    allyWaitFor_ = 0;
    allyStruck_ = helpAlly;
  }
  // The ally takes E only between its attacks (a series, a dash or a flinch keeps it busy).
  if (eatPending_ && ally && !ally->freeze && !ally->dashing() && !ally->flinching()) {
    eat_ = true;
    eatPending_ = false;
    Report("ally eats");
  }
  if (!target) {
    if (human_) Search();
    return;
  }
  searchFor_ = 0;
  if (goal_ != GoalKind::Kill) {
    Approach(*target, own, *camera, goal_ == GoalKind::Wreck);
    if (ally) WaitForAlly(*ally, *player, *target);
    return;
  }

  // A hit object stays on its attacker's z line (it keeps the attacker's world z), so a bite only
  // lands sideways: the bot lines up beside the target on the x axis and bites across.
  const Vec3 targetPos = Where(*target);
  const float side = own.x >= targetPos.x ? 1.0f : -1.0f;
  const Vec3 slot = targetPos + Vec3(side * biteOffset * closer_, 0, 0);
  const Vec3 toSlot = slot - own;
  const float slotDistance = std::sqrt(toSlot.x * toSlot.x + toSlot.z * toSlot.z);
  const Vec3 to = targetPos - own;
  const bool inSlot = slotDistance < slotTolerance;
  if (inSlot || slotDistance < bestSlotDistance_ - 0.1f) {
    bestSlotDistance_ = slotDistance;
    stuckFor_ = 0;
  } else {
    stuckFor_ += world().time().deltaTime();
  }
  const bool blocked = !inSlot && stuckFor_ > stuckSeconds;
  const float wanted = inSlot    ? (side > 0 ? -90.0f : 90.0f)
                       : blocked ? glm::degrees(std::atan2(to.x, to.z))
                                 : glm::degrees(std::atan2(toSlot.x, toSlot.z));
  // The follow camera turns the body to its heading, and the swim follows the body.
  const float error = WrapAngle(wanted - camera->x());
  horizontal_ = std::clamp(error / fullTurnAngle, -1.0f, 1.0f);
  if (!inSlot) {
    const float facing = std::fabs(error) < 30 ? 1.0f : 0.3f;
    vertical_ = std::clamp(slotDistance / 2.5f, 0.35f, 1.0f) * facing;
  }
  // The bite sits above the creature's middle; keep the target a little above.
  const float dy = to.y - biteHeight;
  rise_ = dy > heightTolerance;
  dive_ = dy < -heightTolerance;
  const float flat = std::fabs(to.x);
  bite_ = inSlot && flat <= biteRange && std::fabs(to.z) < 0.8f && std::fabs(dy) < 0.6f && std::fabs(error) < 25;
  // Blocked on the way: face the target and bite whatever is straight ahead within reach.
  if (blocked) bite_ = std::sqrt(to.x * to.x + to.z * to.z) <= biteRange && std::fabs(dy) < 0.8f && std::fabs(error) < 30;
  // A person whose bites keep missing (the health bar stays full) comes closer. The plain bot's
  // analog swim lands nearer the target; the human mode's held key stops at the slot's edge.
  if (human_ && bite_) {
    const StatusC* health = target->GetComponent<StatusC>();
    const float now = health ? static_cast<float>(health->health) : 0;
    if (lastHealth_ < 0 || now < lastHealth_) {
      lastHealth_ = now;
      bitingFor_ = 0;
    } else if ((bitingFor_ += world().time().deltaTime()) > kMissedBiteSeconds) {
      closer_ = std::max(kClosest, closer_ * 0.75f);
      bitingFor_ = 0;
    }
  }
  if (ally && WaitForAlly(*ally, *player, *target)) bite_ = false;
}

AIfriendC* AutoplayBot::AllyOf(const GameObject& player) const {
  for (Component* c : world().AllOfType(AIfriendC::StaticType())) {
    auto* ally = static_cast<AIfriendC*>(c);
    const StatusC* status = ally->GetComponent<StatusC>();
    if (ally->IsActiveAndEnabled() && ally->master.Get() == &player && (!status || !status->dead)) return ally;
  }
  return nullptr;
}

bool AutoplayBot::WaitForAlly(const AIfriendC& ally, const GameObject& player, const GameObject& target) {
  const Vec3 own = player.transform().position();
  // A lagging ally: stop and let it come, as long as it keeps coming (the leash would drag it
  // through walls beyond 12; one caught on something is left to its leash).
  if (math::Distance(ally.transform().position(), own) > allyWaitDistance) {
    allyLagFor_ += world().time().deltaTime();
    if (allyLagFor_ < kAllyLagSeconds) {
      vertical_ = 0;
      return true;
    }
  } else {
    allyLagFor_ = 0;
  }
  if (goal_ != GoalKind::Kill || allyStruck_) return false;
  // A fresh enemy: the bot lines up beside it but holds its bite until the ally has struck it (its
  // health fell while the bot had not bitten), or until the wait is over.
  const StatusC* status = target.GetComponent<StatusC>();
  if (!status) return false;
  if (status->health < healthAtWait_) {
    allyStruck_ = true;
    Report("ally struck " + target.name());
    return false;
  }
  // The wait runs while the bot could bite: the target may still be on its way.
  if (!bite_) return false;
  allyWaitFor_ += world().time().deltaTime();
  if (allyWaitFor_ > allyFirstStrikeSeconds) allyStruck_ = true;  // the ally is busy elsewhere
  return !allyStruck_;
}

void AutoplayBot::Approach(const GameObject& target, const Vec3& own, const ARPGcameraC& camera, bool bite) {
  // A wide building is bitten at its wall. A bite keeps the biter's z line, so
  // the bot swims to the wall's side along x, within the wall's z span, and bites across.
  const bool building = bite && target.CompareTag("Building");
  if (const Collider* body = building ? target.GetComponent<Collider>() : nullptr; body && body->enabled()) {
    Vec3 lo, hi;
    body->GetBounds(lo, hi);
    if (hi.x - lo.x > 2 * biteOffset) {
      ApproachWall(target, lo, hi, own, camera);
      return;
    }
  }
  // Swim straight at it, level with it; a target to wreck is bitten once it is within reach.
  const Vec3 to = Where(target) - own;
  const float flat = std::sqrt(to.x * to.x + to.z * to.z);
  const float error = WrapAngle(glm::degrees(std::atan2(to.x, to.z)) - camera.x());
  horizontal_ = std::clamp(error / fullTurnAngle, -1.0f, 1.0f);
  const float facing = std::fabs(error) < 30 ? 1.0f : 0.3f;
  vertical_ = (bite && flat < biteRange * 0.8f) ? 0.0f : std::clamp(flat / 2.5f, 0.35f, 1.0f) * facing;
  // A bite leaves above the creature's middle: keep a target to wreck that much higher.
  const float dy = bite ? to.y - biteHeight : to.y;
  rise_ = dy > heightTolerance;
  dive_ = dy < -heightTolerance;
  bite_ = bite && flat <= biteRange + 0.6f && std::fabs(dy) < 0.6f && std::fabs(error) < 30;
}

void AutoplayBot::ApproachWall(const GameObject& target, const Vec3& lo, const Vec3& hi, const Vec3& own,
                               const ARPGcameraC& camera) {
  const float middleX = (lo.x + hi.x) / 2;
  const float side = own.x >= middleX ? 1.0f : -1.0f;
  const Vec3 slot(side > 0 ? hi.x + biteOffset : lo.x - biteOffset, own.y,
                  std::clamp(own.z, lo.z + slotTolerance + 0.5f, hi.z - slotTolerance - 0.5f));
  const Vec3 toSlot = slot - own;
  const float slotDistance = std::sqrt(toSlot.x * toSlot.x + toSlot.z * toSlot.z);
  const bool inSlot = slotDistance < slotTolerance;
  const float wanted = inSlot ? (side > 0 ? -90.0f : 90.0f) : glm::degrees(std::atan2(toSlot.x, toSlot.z));
  const float error = WrapAngle(wanted - camera.x());
  horizontal_ = std::clamp(error / fullTurnAngle, -1.0f, 1.0f);
  vertical_ = inSlot ? 0.0f : std::clamp(slotDistance / 2.5f, 0.35f, 1.0f) * (std::fabs(error) < 30 ? 1.0f : 0.3f);
  const float dy = Where(target).y + biteHeight - own.y;
  rise_ = dy > heightTolerance;
  dive_ = dy < -heightTolerance;
  bite_ = inSlot && std::fabs(dy) < 0.6f && std::fabs(error) < 25;
}

bool AutoplayBot::Noticed(GameObject& thing) const {
  if (!human_) return true;
  if (human_->looking) human_->perception.Look(thing);
  return human_->perception.Known(thing);
}

Vec3 AutoplayBot::Where(const GameObject& thing) const {
  const BotPerception::Memory* seen = human_ ? human_->perception.Recall(thing) : nullptr;
  return seen ? seen->position : thing.transform().position();
}

void AutoplayBot::Search() {
  // As a person looks for what the briefing promised: turn on the spot, then swim on a little
  // and turn again, every other leg a little higher or lower.
  constexpr float kTurnSeconds = 3, kLegSeconds = 5;
  searchFor_ += world().time().deltaTime();
  const float inLeg = std::fmod(searchFor_, kLegSeconds);
  const int leg = static_cast<int>(searchFor_ / kLegSeconds) % 4;
  const bool swimming = inLeg >= kTurnSeconds;
  horizontal_ = swimming ? 0.0f : 0.5f;
  vertical_ = swimming ? 1.0f : 0.0f;
  rise_ = swimming && leg == 1;
  dive_ = swimming && leg == 3;
}

void AutoplayBot::FeedAsHuman(InputSystem& input) {
  // Pixels of mouse motion a person gives per degree the view is off; below one over the view's
  // degrees per pixel, so the look settles instead of swinging past.
  constexpr float kPixelsPerDegree = 5;
  uint32_t wanted = 0;
  if (bite_) wanted |= human::kHoldBite;
  if (rise_) wanted |= human::kHoldRise;
  if (dive_) wanted |= human::kHoldDive;
  if (vertical_ > 0) wanted |= human::kHoldForward;
  const uint32_t before = human_->hands.held();
  const uint32_t held = human_->hands.Hold(wanted, world().time().time());
  presses_ += std::popcount(held & ~before);
  // The swim key held, on the axis it drives (the virtual layer's keys reach no axis).
  if (held & human::kHoldForward) input.FeedVirtualAxis("Vertical", 1);
  if (held & human::kHoldRise) input.FeedVirtualKey(Key::U);
  if (held & human::kHoldDive) input.FeedVirtualKey(Key::I);
  if (held & human::kHoldBite) input.FeedVirtualKey(Key::A);
  // The motion counts from the next frame, a hand's worth late.
  if (horizontal_ != 0) input.MoveMouse(Vec2(human_->mouse.Move(horizontal_ * fullTurnAngle * kPixelsPerDegree), 0));
}

void AutoplayBot::FeedInput(World& /*world*/, InputSystem& input) {
  if (human_) {
    FeedAsHuman(input);
    return;
  }
  if (vertical_ != 0) input.FeedVirtualAxis("Vertical", vertical_);
  if (horizontal_ != 0) input.FeedVirtualAxis("Horizontal", horizontal_);
  if (rise_) input.FeedVirtualKey(Key::U);
  if (dive_) input.FeedVirtualKey(Key::I);
  if (bite_) input.FeedVirtualKey(Key::A);
  if (eat_) input.FeedVirtualKey(Key::E);
}

}  // namespace tf::game
