#pragma once
// Sends the game's events to the analytics service: checks the client's dependencies when it
// first becomes active and then records the start of a game; the quest controller reports quest
// successes and failures through it, the other events are for the scenes' buttons.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "packages/analytics/analytics_client.h"

namespace tf::game {

class FbAnalytics : public Component {
  TF_COMPONENT(FbAnalytics, Component)
 public:
  /// The component of the loaded scene (per world), set when it first becomes active; or null.
  static FbAnalytics* f_base(World& world);

  static constexpr std::string_view EVENT_GAME_START = "game_start";
  static constexpr std::string_view EVENT_LEVEL_SUCCESS = "level_success";
  static constexpr std::string_view EVENT_LEVEL_FAIL = "level_fail";
  static constexpr std::string_view EVENT_LEVEL_WRONG_ANSWER = "level_wrong_answer";
  static constexpr std::string_view EVENT_AD_REWARD_PROMPT = "ad_reward_prompt";
  static constexpr std::string_view EVENT_AD_REWARD_IMPRESSION = "ad_reward_impression";
  static constexpr std::string_view EVENT_GAME_COMPLETE = "game_complete";
  static constexpr std::string_view PARAM_AD_UNIT_ID = "ad_unit_id";
  static constexpr std::string_view PARAM_Score = "Score";
  static constexpr std::string_view PARAM_NUMBER_OF_CORRECT_ANSWERS = "number_of_correct_answers";

  /// Outcome of the dependency check; UnavailableOther until it has completed.
  analytics::DependencyStatus dependencyStatus = analytics::DependencyStatus::UnavailableOther;

  static void Describe(ClassBuilder<FbAnalytics>& b);

  /// Publishes this component and starts the dependency check.
  void Start() override;

  void LogGameStart();
  /// The service's level-start event with its level-name parameter.
  void LogLevelStart(const std::string& levelName);
  void LogLevelWrongAnswer(const std::string& levelName);
  void LogAdRewardPrompt(const std::string& adUnitId);
  void LogAdRewardImpression(const std::string& adUnitId);
  /// "level_success" with the level name, then "Score".
  void LogLevelSuccess(const std::string& levelName, int32_t score);
  /// "level_fail" with the level name, then "Score".
  void LogLevelFail(const std::string& levelName, int32_t score);
  void LogGameComplete(int32_t numberOfCorrectAnswers);
  /// Sets the service's current screen (no screen class).
  void SetScreenName(const std::string& screenName);
  /// Loads the scene with build index 1.
  void next();

  /// The client events go to: the world's analytics service, or one this component made.
  analytics::AnalyticsClient& Client();

 private:
  Routine AwaitDependencies(std::shared_ptr<const analytics::DependencyCheck> check);
  void OnDependencies(analytics::DependencyStatus status);
};

}  // namespace tf::game
