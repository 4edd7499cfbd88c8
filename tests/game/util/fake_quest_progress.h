#pragma once
// A quest progress that only records: stands in for the quest controller in tests of the layers
// below it, so they show what they report without a QuestManager in the world.

#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "game/util/quest_progress.h"

namespace tf::game {

class FakeQuestProgress : public QuestProgress {
  TF_COMPONENT(FakeQuestProgress, QuestProgress)
 public:
  // What it answers.
  int32_t running = 0;
  std::vector<ObjectRef> content;  // one entry per quest in the table
  bool freeMode = false;
  bool completed = false;
  bool killsCount = true;
  std::vector<ObjectRef> fish;
  ObjectRef camera;

  // What it was told: each call in order ("CountKill Orca", "AddScore", ...), and the sums.
  std::vector<std::string> calls;
  int32_t score = 0;
  int32_t exp = 0;

  void Awake() override { PublishInWorld(); }

  int32_t RunningQuest() const override { return running; }
  int32_t QuestCount() const override { return static_cast<int32_t>(content.size()); }
  GameObject* QuestContent(int32_t quest) const override {
    return quest >= 0 && static_cast<size_t>(quest) < content.size() ? content[static_cast<size_t>(quest)].Get() : nullptr;
  }
  bool InFreeMode() const override { return freeMode; }
  bool Completed() const override { return completed; }
  const std::vector<ObjectRef>& SchoolFish() const override { return fish; }

  bool CountKill(const std::string& name) override {
    calls.push_back("CountKill " + name);
    return killsCount;
  }
  void CountDestroyed() override { calls.push_back("CountDestroyed"); }
  void CountCheckPoint() override { calls.push_back("CountCheckPoint"); }
  void AddScore(int32_t points) override {
    calls.push_back("AddScore");
    score += points;
  }
  void GainExp(int32_t gained) override {
    calls.push_back("GainExp");
    exp += gained;
  }
  void CheckQuestProgress() override { calls.push_back("CheckQuestProgress"); }
  void QuestFail() override { calls.push_back("QuestFail"); }
  void PauseCountdown(bool paused) override { calls.push_back(paused ? "PauseCountdown on" : "PauseCountdown off"); }
  void ShowPlayControls(bool shown) override { calls.push_back(shown ? "ShowPlayControls on" : "ShowPlayControls off"); }
  void DisablePauseButton() override { calls.push_back("DisablePauseButton"); }
  GameObject* GameCamera() const override { return camera.Get(); }
  Button* SpecialAttackButton() const override { return nullptr; }
};

}  // namespace tf::game
