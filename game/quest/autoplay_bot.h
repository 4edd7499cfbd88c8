#pragma once
// A player that needs no person: it reads the screen and the creatures like a player would and
// answers only through the input the game reads (the swim axes, the rise, dive and bite keys, and
// pointer presses on buttons). It starts the briefing, hunts the nearest enemy the quest counts
// (then, for other objectives, the nearest target to wreck, checkpoint, friend, netted dolphin or
// fish to eat), and presses "Next" on the success screen. On a baby-care level it follows the hint
// hands: it presses the tool a hand points at, drags it onto the part of the baby it is for and
// lets go, as a finger would (the powder is pressed and held instead). A cut scene before a quest is skipped
// with its Skip button, the first-run tutorial with its own. With `fromMenu` it first walks the
// main menu's screens to the quest as a new player would, by the buttons' labels (consent, language,
// its name typed, a character, the jungle, the shop's "Play", the level's button), so it keeps
// finding its way when the panels change. Each event is reported through `onEvent`.
//
// In the human mode (`PlayAsHuman`) it plays within a person's limits (docs/bot.md): it knows
// only what the camera shows, a reaction time late (bot_perception.h), and searches by turning and
// swimming when it knows of nothing; it turns the view by bounded, unsteady mouse motion and
// presses at most eight keys or buttons a second (human_limits.h).
// finding its way when the panels change. With an ally at its side it fights as a team: it waits
// for a lagging ally (well inside its leash), first helps it finish an escort it is fighting, holds
// its bite at the enemy the quest counts until the ally has struck it (or a few seconds pass), and
// lets the ally eat (E) after each kill. Each event is reported through `onEvent`.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/input/input_system.h"

namespace tf::game {

class AIfriendC;
class ARPGcameraC;
class BabyManager;
class QuestManager;
class ToolButton;
struct HumanPlay;

class AutoplayBot : public Component, public InputFeeder {
  TF_COMPONENT(AutoplayBot, Component)
 public:
  /// How the run ended, as far as the bot has seen.
  enum class Outcome { Playing, Success, Failure };

  /// Sideways reach (along x) at which the bot bites.
  float biteRange = 2.4f;
  /// Distance along x from the target at which the bot lines up to bite.
  float biteOffset = 1.6f;
  /// How close to that place counts as lined up.
  float slotTolerance = 0.6f;
  /// How far below the target the bot keeps its origin, so the bite meets the target's body.
  float biteHeight = 0.5f;
  /// Height difference the bot tolerates before rising or diving.
  float heightTolerance = 0.35f;
  /// Degrees of heading error for which the steering axis is at full deflection.
  float fullTurnAngle = 12;
  /// Seconds without getting closer to its place beside the target after which the bot stops
  /// lining up (something blocks the way, often the target's own body) and bites straight ahead.
  float stuckSeconds = 0.75f;
  /// An ally farther than this from the player is waited for (its leash pulls it back beyond 12).
  float allyWaitDistance = 8;
  /// Seconds the bot holds its bite at a fresh enemy for its ally to strike first.
  float allyFirstStrikeSeconds = 4;

  /// Walk the menus to the quest first (from the main menu or a level grid).
  bool fromMenu = false;
  /// The level whose button the walk presses in the level grid.
  int32_t menuLevel = 1;
  /// The name the walk types when the menu asks for one.
  std::string menuName = "Autoplay";
  /// The label of the character card the walk picks.
  std::string menuCharacter = "Shark";
  /// Frames the walk lets pass after a press before it looks again, as a person reads the screen.
  int32_t menuPauseFrames = 12;

  /// Receives one line per event (briefing, start, kill, success, failure, coins).
  std::function<void(const std::string&)> onEvent;

  static void Describe(ClassBuilder<AutoplayBot>& b);

  AutoplayBot();
  ~AutoplayBot() override;

  /// Plays within a person's limits from now on; `seed` shakes its mouse hand.
  void PlayAsHuman(uint64_t seed);
  bool human() const { return human_ != nullptr; }
  /// Key, button and pointer presses the human mode has made (press edges; a hold counts once).
  int presses() const { return presses_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FeedInput(World& world, InputSystem& input) override;

  Outcome outcome() const { return outcome_; }
  /// Kills the bot has seen counted.
  int kills() const { return kills_; }

 private:
  /// What the current target is for.
  enum class GoalKind { Kill, Wreck, Touch };

  void Report(const std::string& line);
  void ReportProgress(const char* what, int32_t now, int32_t of, int32_t& seen);
  /// Presses the pointer on the centre of a shown UI object this frame, releases it on the next.
  bool PressButton(GameObject* button);
  /// One step of the walk through the menus: presses what the screen shows next.
  void WalkMenus();
  void Hunt(QuestManager& quest);
  GameObject* NearestCountedEnemy(QuestManager& quest, const Vec3& from) const;
  /// The nearest open objective other than a kill, and what to do with it.
  GameObject* NearestObjective(QuestManager& quest, const Vec3& from, GoalKind& kind) const;
  bool GoalStillOpen(const GameObject& target) const;
  /// Whether the bot may go for `thing`: always, but in the human mode only once it has seen it
  /// (this looks for it, so every candidate is looked at each frame).
  bool Noticed(GameObject& thing) const;
  /// Where the bot believes `thing` is: where it is, or in the human mode where it was last seen.
  Vec3 Where(const GameObject& thing) const;
  /// The human mode's look-around when it knows of nothing to go for.
  void Search();
  /// The human mode's hands: the wanted steering becomes mouse motion, the wanted keys held keys.
  void FeedAsHuman(InputSystem& input);
  /// The active ally serving `player`, or null.
  AIfriendC* AllyOf(const GameObject& player) const;
  /// Whether the bot holds back this frame (called once its bite is decided) so its ally can catch
  /// up or strike the target first.
  bool WaitForAlly(const AIfriendC& ally, const GameObject& player, const GameObject& target);
  /// Swims straight at a target (biting it when `bite`).
  void Approach(const GameObject& target, const Vec3& own, const ARPGcameraC& camera, bool bite);
  /// Lines up beside a wide target's wall (its bounds `lo`..`hi`) and bites across it.
  void ApproachWall(const GameObject& target, const Vec3& lo, const Vec3& hi, const Vec3& own, const ARPGcameraC& camera);
  /// One frame of a baby-care level: the drag under way, or the next one the hint hand asks for.
  void CareForBaby(BabyManager& baby);
  /// The tool the current step's hand points at (the nearest to it), or null.
  ToolButton* ToolUnderHand(const BabyManager& baby, const GameObject& hand) const;
  /// The stage's tool of `type`, or null.
  ToolButton* ToolOfType(const BabyManager& baby, int type) const;

  // A pointer drag of a baby-care tool: pressed at `dragFrom`, moved to `dragTo` over the move
  // frames, held there, then let go.
  struct ToolDrag {
    bool active = false;
    Vec2 from{0}, to{0};
    int frame = 0;
    int moveFrames = 0;
    int holdFrames = 0;
  };
  ToolDrag drag_;
  /// Frames the bot moves a tool over and holds it at its target.
  static constexpr int kDragFrames = 36, kHoldFrames = 12, kPowderHoldFrames = 30;

  Outcome outcome_ = Outcome::Playing;
  bool pointerHeld_ = false;
  bool briefingSeen_ = false;
  bool started_ = false;
  bool successSeen_ = false;
  int kills_ = 0;
  int32_t checkpoints_ = 0, wrecked_ = 0, meals_ = 0;
  GoalKind goal_ = GoalKind::Kill;
  int64_t coinsBefore_ = 0;
  ObjectRef target_;
  // Progress towards the place beside the target: the best distance so far and since when.
  float bestSlotDistance_ = 0;
  float stuckFor_ = 0;
  // The ally's first strike at the current kill target: the target's health when the wait began and
  // how long the bot has held its bite.
  int32_t healthAtWait_ = 0;
  float allyWaitFor_ = 0;
  float allyLagFor_ = 0;
  bool allyStruck_ = false;
  // What to feed in the next frame's input roll.
  float vertical_ = 0, horizontal_ = 0;
  bool rise_ = false, dive_ = false, bite_ = false, eat_ = false;
  // A kill the ally may eat from, once it is between attacks.
  bool eatPending_ = false;
  bool feeding_ = false;
  int32_t menuPause_ = 0;
  bool tutorialSkipped_ = false;
  std::unique_ptr<HumanPlay> human_;
  int presses_ = 0;
  float searchFor_ = 0;
  // The human mode's approach after missed bites: a share of biteOffset, the seconds of biting
  // since the target's health last fell, and that health.
  float closer_ = 1;
  float bitingFor_ = 0;
  float lastHealth_ = -1;
  static constexpr float kMissedBiteSeconds = 1.2f, kClosest = 0.4f;
};

}  // namespace tf::game
