#include "engine/core/routine.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/world.h"

namespace tf {

// --- Routine ---------------------------------------------------------------------------------

void Routine::promise_type::unhandled_exception() {
  // No exception crosses the frame loop: the routine ends and says why.
  try {
    throw;
  } catch (const std::exception& e) {
    log::Error(std::string("routine ended by an exception: ") + e.what());
  } catch (...) {
    log::Error("routine ended by an unknown exception");
  }
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  if (p.continuation) return p.continuation;  // back into the routine that awaited this one
  if (p.state) p.state->finished = true;
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  handle_.promise().state = parent.promise().state;
  handle_.promise().continuation = parent;
  return handle_;
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
  RoutineState& s = *h.promise().state;
  s.until.reset(std::exchange(condition_, nullptr));
  s.Suspend(WaitKind::Until, h);
}

// --- Scheduler -------------------------------------------------------------------------------

RoutineScheduler::RoutineScheduler(World& world) : world_(world) {}

RoutineScheduler::~RoutineScheduler() {
  for (RoutineState* s : waiting_)
    if (s && s->top) s->top.destroy();  // the record goes with its frame
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  RoutineState* s = &h.promise().record;
  s->top = h;
  s->resumeAt = h;
  s->owner = &owner;
  s->id = nextId_++;
  h.promise().state = s;
  // Link into the owner's list so stopping a component's routines needs no search.
  s->nextOfOwner = owner.firstRoutine_;
  if (owner.firstRoutine_) owner.firstRoutine_->prevOfOwner = s;
  owner.firstRoutine_ = s;
  s->slot = static_cast<uint32_t>(waiting_.size());
  waiting_.push_back(s);
  const RoutineId id = s->id;
  Resume(*s);  // the first step runs inside the caller
  return id;
}

void RoutineScheduler::Resume(RoutineState& s) {
  if (s.wait == WaitKind::Until) s.until.reset();
  s.wait = WaitKind::None;
  s.running = true;
  s.resumeAt.resume();
  s.running = false;
  if (s.finished || s.dead) {
    Kill(s);
    return;
  }
  // The step ended at a wait (see RoutineState::Suspend): stamp it with the clock of now.
  const Time& t = world_.time();
  s.suspendFrame = t.frameCount();
  switch (s.wait) {
    case WaitKind::ScaledSeconds: s.deadline += t.time(); break;
    case WaitKind::RealSeconds: s.deadline += t.unscaledTime(); break;
    case WaitKind::EndOfFrame: endOfFrame_.push_back(&s); break;
    default: break;
  }
}

void RoutineScheduler::Unlink(RoutineState& s) {
  if (!s.owner) return;
  TF_ASSERT(s.prevOfOwner || s.owner->firstRoutine_ == &s, "routine " + std::to_string(s.id) + " is missing from its owner's list");
  if (s.prevOfOwner) s.prevOfOwner->nextOfOwner = s.nextOfOwner;
  else s.owner->firstRoutine_ = s.nextOfOwner;
  if (s.nextOfOwner) s.nextOfOwner->prevOfOwner = s.prevOfOwner;
  s.prevOfOwner = s.nextOfOwner = nullptr;
  s.owner = nullptr;
}

void RoutineScheduler::Kill(RoutineState& s) {
  s.dead = true;
  Unlink(s);
  if (s.running) return;  // the frame is destroyed once its current step returns
  TF_ASSERT(s.slot < waiting_.size() && waiting_[s.slot] == &s, "routine " + std::to_string(s.id) + " is missing from the scheduler's list");
  waiting_[s.slot] = nullptr;
  needsCompaction_ = true;
  if (s.wait == WaitKind::EndOfFrame) {
    std::erase(endOfFrame_, &s);
    std::replace(endOfFrameNow_.begin(), endOfFrameNow_.end(), &s, static_cast<RoutineState*>(nullptr));
  }
  // Last: the record lives in the frame, which destroys awaited child routines with it.
  std::exchange(s.top, {}).destroy();
}

void RoutineScheduler::Stop(RoutineId id) {
  for (RoutineState* s : waiting_)
    if (s && s->id == id && !s->dead) {
      Kill(*s);
      return;
    }
}

void RoutineScheduler::StopAll(Component& owner) {
  while (owner.firstRoutine_) Kill(*owner.firstRoutine_);
}

bool RoutineScheduler::Due(const RoutineState& s) const {
  const Time& t = world_.time();
  // Never resume in the frame that suspended: "next frame" means a later frame for every wait.
  if (t.frameCount() <= s.suspendFrame) return false;
  constexpr double kEpsilon = 1e-6;  // summed frame times land a hair short of exact deadlines
  switch (s.wait) {
    case WaitKind::ScaledSeconds: return t.time() + kEpsilon >= s.deadline;
    case WaitKind::RealSeconds: return t.unscaledTime() + kEpsilon >= s.deadline;
    case WaitKind::NextFrame: return true;
    case WaitKind::Until: return s.until && (*s.until)();
    case WaitKind::EndOfFrame:
    case WaitKind::None: return false;
  }
  return false;
}

void RoutineScheduler::ResumeFramePhase() {
  Compact();
  const size_t n = waiting_.size();  // routines started during this pass wait for the next frame
  const int64_t frame = world_.time().frameCount();
  for (size_t i = 0; i < n; ++i) {
    RoutineState* s = waiting_[i];
    if (!s || s->dead || s->running || s->suspendFrame >= frame) continue;
    // The next-frame wait, the commonest, is decided here without a call.
    if (s->wait == WaitKind::NextFrame || (s->wait != WaitKind::EndOfFrame && Due(*s))) Resume(*s);
  }
}

void RoutineScheduler::ResumeEndOfFramePhase() {
  if (!endOfFrame_.empty()) {
    // Only the routines that wait for it, in start order (ids grow with starts); those that wait
    // again from here are queued afresh for the next frame.
    endOfFrameNow_.swap(endOfFrame_);
    std::sort(endOfFrameNow_.begin(), endOfFrameNow_.end(),
              [](const RoutineState* a, const RoutineState* b) { return a->id < b->id; });
    for (size_t i = 0; i < endOfFrameNow_.size(); ++i) {
      RoutineState* s = endOfFrameNow_[i];  // null once stopped by an earlier one's step
      if (s && !s->dead && !s->running && s->wait == WaitKind::EndOfFrame) Resume(*s);
    }
    endOfFrameNow_.clear();
  }
  Compact();
}

void RoutineScheduler::Compact() {
  if (!needsCompaction_) return;
  needsCompaction_ = false;
  // In place and in order; survivors learn their new place.
  uint32_t kept = 0;
  for (RoutineState* s : waiting_) {
    if (!s) continue;
    s->slot = kept;
    waiting_[kept++] = s;
  }
  waiting_.resize(kept);
}

size_t RoutineScheduler::RunningCount() const {
  size_t n = 0;
  for (const RoutineState* s : waiting_) n += s && !s->dead ? 1 : 0;
  return n;
}

}  // namespace tf
