#include "game/analytics/fb_analytics.h"

#include <utility>
#include <vector>

#include "engine/core/component_registration.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/data_folder.h"
#include "game/util/latest_instance.h"

namespace tf::game {

TF_REGISTER_COMPONENT(FbAnalytics);

namespace {

// A client for worlds the app did not give one (tests, tools, bare scenes); dropped with the world.
struct OwnAnalyticsClient {
  std::unique_ptr<analytics::AnalyticsClient> client;
};

}  // namespace

FbAnalytics* FbAnalytics::f_base(World& world) { return LatestInstance<FbAnalytics>::Get(world); }

void FbAnalytics::Describe(ClassBuilder<FbAnalytics>& b) {
  b.Message("LogGameStart", &FbAnalytics::LogGameStart)
      .Message("LogLevelStart", &FbAnalytics::LogLevelStart)
      .Message("LogLevelWrongAnswer", &FbAnalytics::LogLevelWrongAnswer)
      .Message("LogAdRewardPrompt", &FbAnalytics::LogAdRewardPrompt)
      .Message("LogAdRewardImpression", &FbAnalytics::LogAdRewardImpression)
      .Message("LogGameComplete", &FbAnalytics::LogGameComplete)
      .Message("SetScreenName", &FbAnalytics::SetScreenName)
      .Message("next", &FbAnalytics::next);
}

analytics::AnalyticsClient& FbAnalytics::Client() {
  if (analytics::AnalyticsClient* service = world().Service<analytics::AnalyticsClient>()) return *service;
  OwnAnalyticsClient& own = world().State<OwnAnalyticsClient>();
  own.client = std::make_unique<analytics::AnalyticsClient>();
  const DataFolder* folder = world().Service<DataFolder>();
  if (!folder || !own.client->OpenLog(folder->path))
    log::Info("FbAnalytics: no analytics service; events are kept in memory");
  world().SetService(own.client.get());
  return *own.client;
}

void FbAnalytics::Start() {
  LatestInstance<FbAnalytics>::Set(world(), this);
  StartRoutine(AwaitDependencies(Client().CheckAndFixDependenciesAsync()));
}

// The check may finish outside the frame loop; its outcome is picked up here, on the main loop,
// so the status, the log and the game-start event never race the game.
Routine FbAnalytics::AwaitDependencies(std::shared_ptr<const analytics::DependencyCheck> check) {
  // Polled frame by frame: a co_await of a WaitUntil temporary holding this shared check is
  // destroyed twice by g++ 12 when the condition already holds.
  while (!check->IsCompleted()) co_await NextFrame{};
  OnDependencies(check->Result());
}

void FbAnalytics::OnDependencies(analytics::DependencyStatus status) {
  dependencyStatus = status;
  const std::string name = analytics::DependencyStatusName(status);
  if (status != analytics::DependencyStatus::Available) {
    log::Error("FbAnalytics: could not resolve all analytics dependencies: " + name);
    return;
  }
  log::Info("FbAnalytics: all analytics dependencies resolved: " + name);
  LogGameStart();
}

void FbAnalytics::LogGameStart() { Client().LogEvent(EVENT_GAME_START); }

void FbAnalytics::LogLevelStart(const std::string& levelName) {
  Client().LogEvent(analytics::kEventLevelStart, analytics::kParameterLevelName, levelName);
}

void FbAnalytics::LogLevelWrongAnswer(const std::string& levelName) {
  Client().LogEvent(EVENT_LEVEL_WRONG_ANSWER, analytics::kParameterLevelName, levelName);
}

void FbAnalytics::LogAdRewardPrompt(const std::string& adUnitId) {
  Client().LogEvent(EVENT_AD_REWARD_PROMPT, PARAM_AD_UNIT_ID, adUnitId);
}

void FbAnalytics::LogAdRewardImpression(const std::string& adUnitId) {
  Client().LogEvent(EVENT_AD_REWARD_IMPRESSION, PARAM_AD_UNIT_ID, adUnitId);
}

void FbAnalytics::LogLevelSuccess(const std::string& levelName, int32_t score) {
  Client().LogEvent(EVENT_LEVEL_SUCCESS, {{analytics::kParameterLevelName, levelName}, {PARAM_Score, score}});
}

void FbAnalytics::LogLevelFail(const std::string& levelName, int32_t score) {
  Client().LogEvent(EVENT_LEVEL_FAIL, {{analytics::kParameterLevelName, levelName}, {PARAM_Score, score}});
}

void FbAnalytics::LogGameComplete(int32_t numberOfCorrectAnswers) {
  Client().LogEvent(EVENT_GAME_COMPLETE, PARAM_NUMBER_OF_CORRECT_ANSWERS, std::int64_t{numberOfCorrectAnswers});
}

void FbAnalytics::SetScreenName(const std::string& screenName) { Client().SetCurrentScreen(screenName); }

void FbAnalytics::next() { world().LoadScene(1); }

}  // namespace tf::game
