#pragma once
// The game-wide "rewarded video earned" event (no arguments), kept per world. Screens that offered
// a video subscribe while they are enabled and grant only what they asked for themselves; the
// mediation controller raises it when a video has been watched to the end.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace tf {
class World;
}  // namespace tf

namespace tf::game {

class RewardedVideoEvent {
 public:
  using Handler = std::function<void()>;
  /// Identifies one subscription; 0 is none.
  using Id = uint32_t;

  /// The world's event (made on first use).
  static RewardedVideoEvent& Of(World& world);

  /// Adds `handler`; the id removes it again.
  Id Subscribe(Handler handler);
  /// Removes a subscription (unknown or 0: nothing).
  void Unsubscribe(Id id);
  /// Calls every handler subscribed when the raise began, in order; a handler may subscribe or
  /// unsubscribe (itself or others) while this runs; one removed meanwhile is not called.
  void Raise();
  size_t HandlerCount() const { return handlers_.size(); }

 private:
  std::vector<std::pair<Id, Handler>> handlers_;
  Id nextId_ = 1;
};

}  // namespace tf::game
