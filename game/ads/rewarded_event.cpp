#include "game/ads/rewarded_event.h"

#include <algorithm>

#include "engine/core/world.h"

namespace tf::game {

RewardedVideoEvent& RewardedVideoEvent::Of(World& world) { return world.State<RewardedVideoEvent>(); }

RewardedVideoEvent::Id RewardedVideoEvent::Subscribe(Handler handler) {
  const Id id = nextId_++;
  handlers_.emplace_back(id, std::move(handler));
  return id;
}

void RewardedVideoEvent::Unsubscribe(Id id) {
  std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void RewardedVideoEvent::Raise() {
  // Handlers may change the list, so walk the ids taken at the start and look each one up.
  std::vector<Id> ids;
  ids.reserve(handlers_.size());
  for (const auto& h : handlers_) ids.push_back(h.first);
  for (Id id : ids) {
    auto it = std::find_if(handlers_.begin(), handlers_.end(), [id](const auto& h) { return h.first == id; });
    if (it == handlers_.end()) continue;
    Handler fn = it->second;  // a copy: the handler may unsubscribe itself
    fn();
  }
}

}  // namespace tf::game
