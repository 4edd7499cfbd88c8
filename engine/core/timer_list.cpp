#include "engine/core/timer_list.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/core/component.h"
#include "engine/core/type_info.h"

namespace tf {

void TimerList::Add(Component& owner, std::function<void()> fn, double now, float delay, float interval) {
  Timer t{&owner, std::move(fn), now + std::max(0.0f, delay), interval, false};
  // Timers added by a timer's own call wait until the running pass ends, so the list never
  // reallocates under the call in progress.
  (running_ ? incoming_ : timers_).push_back(std::move(t));
  ++owner.timerCount_;
}

void TimerList::CancelAll(Component& owner) {
  if (owner.timerCount_ == 0) return;
  for (auto* list : {&timers_, &incoming_})
    for (Timer& t : *list)
      if (!t.dead && t.owner == &owner) t.dead = true;  // erased after the pass; a call may be running
  owner.timerCount_ = 0;
  needsCompaction_ = true;
}

void TimerList::Run(double now) {
  running_ = true;
  // A tiny tolerance so a timer set for 1.5 s fires on the frame whose clock reads 1.5,
  // whatever the rounding of the summed frame times.
  constexpr double kEpsilon = 1e-6;
  constexpr int kMaxCatchUp = 64;
  for (size_t i = 0; i < timers_.size(); ++i) {
    for (int n = 0; n < kMaxCatchUp && !timers_[i].dead && timers_[i].next <= now + kEpsilon; ++n) {
      Timer& t = timers_[i];
      if (t.interval > 0) {
        t.next += t.interval;
      } else {
        t.dead = true;
        TF_ASSERT(t.owner->timerCount_ > 0, "timer count of '" + t.owner->Type().name + "' went below zero");
        --t.owner->timerCount_;
        needsCompaction_ = true;
      }
      t.fn();  // dead timers keep their callable until the pass ends, so this stays valid
    }
  }
  running_ = false;
  if (needsCompaction_) {
    std::erase_if(timers_, [](const Timer& t) { return t.dead; });
    needsCompaction_ = false;
  }
  for (Timer& t : incoming_)
    if (!t.dead) timers_.push_back(std::move(t));
  incoming_.clear();
}

size_t TimerList::Count() const {
  size_t n = 0;
  for (const Timer& t : timers_) n += t.dead ? 0 : 1;
  for (const Timer& t : incoming_) n += t.dead ? 0 : 1;
  return n;
}

}  // namespace tf
