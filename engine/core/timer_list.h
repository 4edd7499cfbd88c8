#pragma once
// Delayed and repeating calls owned by components, on game time.

#include <cstdint>
#include <functional>
#include <vector>

namespace tf {

class Component;
class World;

class TimerList {
 public:
  /// First call after `delay` scaled seconds; then every `interval` (0 or less: once).
  void Add(Component& owner, std::function<void()> fn, double now, float delay, float interval);
  void CancelAll(Component& owner);
  /// Calls every timer that is due at game time `now`.
  void Run(double now);
  size_t Count() const;

 private:
  struct Timer {
    Component* owner;
    std::function<void()> fn;
    double next;
    float interval;
    bool dead;
  };
  std::vector<Timer> timers_;
  std::vector<Timer> incoming_;
  bool running_ = false;
  bool needsCompaction_ = false;
};

}  // namespace tf
