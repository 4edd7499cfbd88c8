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

namespace {
RoutineState& StateOf(Routine::Handle h) { return *h.promise().state; }
}  // namespace

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
  RoutineState& s = StateOf(h);
  const Time& t = s.scheduler->GetWorld().time();
  s.wait = WaitKind::ScaledSeconds;
  s.deadline = t.time() + seconds;
  s.suspendFrame = t.frameCount();
  s.resumeAt = h;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
  RoutineState& s = StateOf(h);
  const Time& t = s.scheduler->GetWorld().time();
  s.wait = WaitKind::RealSeconds;
  s.deadline = t.unscaledTime() + seconds;
  s.suspendFrame = t.frameCount();
  s.resumeAt = h;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  RoutineState& s = StateOf(h);
  s.wait = WaitKind::NextFrame;
  s.suspendFrame = s.scheduler->GetWorld().time().frameCount();
  s.resumeAt = h;
}

void EndOfFrame::await_suspend(Routine::Handle h) const noexcept {
  RoutineState& s = StateOf(h);
  s.wait = WaitKind::EndOfFrame;
  s.suspendFrame = s.scheduler->GetWorld().time().frameCount();
  s.resumeAt = h;
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
  RoutineState& s = StateOf(h);
  s.wait = WaitKind::Until;
  s.until = std::move(*condition_);
  Release();
  s.suspendFrame = s.scheduler->GetWorld().time().frameCount();
  s.resumeAt = h;
}

// --- Scheduler -------------------------------------------------------------------------------

RoutineScheduler::RoutineScheduler(World& world) : world_(world) {}

RoutineScheduler::~RoutineScheduler() {
  for (RoutineState* s : waiting_)
    if (!s->dead && s->top) s->top.destroy();
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  RoutineState* s;
  if (!free_.empty()) {
    s = free_.back();
    free_.pop_back();
    *s = RoutineState{};
  } else {
    pool_.push_back(std::make_unique<RoutineState>());
    s = pool_.back().get();
  }
  s->scheduler = this;
  s->top = h;
  s->resumeAt = h;
  s->owner = &owner;
  s->id = nextId_++;
  h.promise().state = s;
  // Link into the owner's list so stopping a component's routines needs no search.
  s->nextOfOwner = owner.firstRoutine_;
  if (owner.firstRoutine_) owner.firstRoutine_->prevOfOwner = s;
  owner.firstRoutine_ = s;
  waiting_.push_back(s);
  const RoutineId id = s->id;
  Resume(*s);  // the first step runs inside the caller
  return id;
}

void RoutineScheduler::Resume(RoutineState& s) {
  s.wait = WaitKind::None;
  s.until = nullptr;
  s.running = true;
  s.resumeAt.resume();
  s.running = false;
  if (s.finished || s.dead) Kill(s);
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
  if (s.top) {
    std::coroutine_handle<> top = std::exchange(s.top, {});
    top.destroy();  // destroys awaited child routines too, through the parent's frame
  }
  s.until = nullptr;
  needsCompaction_ = true;
}

void RoutineScheduler::Stop(RoutineId id) {
  for (RoutineState* s : waiting_)
    if (s->id == id && !s->dead) {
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
    case WaitKind::Until: return s.until && s.until();
    case WaitKind::EndOfFrame:
    case WaitKind::None: return false;
  }
  return false;
}

void RoutineScheduler::ResumeFramePhase() {
  Compact();
  const size_t n = waiting_.size();  // routines started during this pass wait for the next frame
  for (size_t i = 0; i < n; ++i) {
    RoutineState& s = *waiting_[i];
    if (!s.dead && !s.running && s.wait != WaitKind::EndOfFrame && Due(s)) Resume(s);
  }
}

void RoutineScheduler::ResumeEndOfFramePhase() {
  const size_t n = waiting_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineState& s = *waiting_[i];
    if (!s.dead && !s.running && s.wait == WaitKind::EndOfFrame) Resume(s);
  }
  Compact();
}

void RoutineScheduler::Compact() {
  if (!needsCompaction_) return;
  needsCompaction_ = false;
  auto keep = std::stable_partition(waiting_.begin(), waiting_.end(),
                                    [](const RoutineState* s) { return !s->dead || s->running; });
  for (auto it = keep; it != waiting_.end(); ++it) free_.push_back(*it);
  waiting_.erase(keep, waiting_.end());
}

size_t RoutineScheduler::RunningCount() const {
  size_t n = 0;
  for (const RoutineState* s : waiting_) n += s->dead ? 0 : 1;
  return n;
}

}  // namespace tf
