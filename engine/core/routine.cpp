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
  // Back into the routine that awaited this one.
  if (std::coroutine_handle<> up = RecordOf(h).continuation) return up;
  if (p.state) p.state->flags |= RoutineState::kFinished;
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  handle_.promise().state = parent.promise().state;
  RecordOf(handle_).continuation = parent;
  return handle_;
}

void RoutineState::SuspendForSeconds(WaitKind kind, double seconds, std::coroutine_handle<> at) {
  Suspend(kind, at);
  RoutineRecord& r = Routine::RecordOf(*this);
  r.deadline = seconds;
  if (!r.owner) return;  // stopped during this step: it never resumes
  const Time& t = r.owner->world().time();
  r.deadline += kind == WaitKind::ScaledSeconds ? t.time() : t.unscaledTime();
}

void RoutineState::SuspendForEndOfFrame(std::coroutine_handle<> at) {
  Suspend(WaitKind::EndOfFrame, at);
  if (Component* owner = Routine::RecordOf(*this).owner) owner->world().routines().endOfFrame_.push_back(this);
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
  RoutineState& s = *h.promise().state;
  Routine::RecordOf(s).until = std::exchange(condition_, nullptr);
  s.Suspend(WaitKind::Until, h);
}

// --- Scheduler -------------------------------------------------------------------------------

RoutineScheduler::RoutineScheduler(World& world) : world_(world) {}

RoutineScheduler::~RoutineScheduler() {
  for (RoutineState* s : waiting_)
    if (s && !s->Has(RoutineState::kRunning)) DestroyFrame(*s);
}

void RoutineScheduler::DestroyFrame(RoutineState& s) {
  RoutineRecord& r = Routine::RecordOf(s);
  delete std::exchange(r.until, nullptr);
  Routine::FrameOf(s).destroy();  // the record goes with its frame, awaited child routines too
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  RoutineState* s = &h.promise().record;
  RoutineRecord& r = Routine::RecordOf(h);
  r.owner = &owner;
  r.id = nextId_++;
  h.promise().state = s;
  // Link into the owner's list so stopping a component's routines needs no search.
  r.nextOfOwner = owner.firstRoutine_;
  if (owner.firstRoutine_) Routine::RecordOf(*owner.firstRoutine_).prevOfOwner = s;
  owner.firstRoutine_ = s;
  r.slot = static_cast<uint32_t>(waiting_.size());
  waiting_.push_back(s);
  const RoutineId id = r.id;
  Resume(*s, world_.time().frameCount());  // the first step runs inside the caller
  return id;
}

void RoutineScheduler::Resume(RoutineState& s, int64_t frame) {
  if (s.wait == WaitKind::Until) delete std::exchange(Routine::RecordOf(s).until, nullptr);
  s.wait = WaitKind::None;
  s.flags |= RoutineState::kRunning;
  s.suspendFrame = frame;  // the stamp of whatever wait ends this step
  // A routine suspended in its own frame (the common case) resumes without the cold record.
  std::coroutine_handle<> at = s.Has(RoutineState::kNested) ? Routine::RecordOf(s).resumeAt : Routine::FrameOf(s);
  at.resume();
  AfterStep(s);
}

void RoutineScheduler::AfterStep(RoutineState& s) {
  s.flags &= static_cast<uint8_t>(~RoutineState::kRunning);
  if (s.Has(RoutineState::kFinished | RoutineState::kDead)) Kill(s);
}

void RoutineScheduler::Unlink(RoutineState& s) {
  RoutineRecord& r = Routine::RecordOf(s);
  if (!r.owner) return;
  TF_ASSERT(r.prevOfOwner || r.owner->firstRoutine_ == &s, "routine " + std::to_string(r.id) + " is missing from its owner's list");
  if (r.prevOfOwner) Routine::RecordOf(*r.prevOfOwner).nextOfOwner = r.nextOfOwner;
  else r.owner->firstRoutine_ = r.nextOfOwner;
  if (r.nextOfOwner) Routine::RecordOf(*r.nextOfOwner).prevOfOwner = r.prevOfOwner;
  r.prevOfOwner = r.nextOfOwner = nullptr;
  r.owner = nullptr;
}

void RoutineScheduler::Kill(RoutineState& s) {
  s.flags |= RoutineState::kDead;
  Unlink(s);
  if (s.Has(RoutineState::kRunning)) return;  // the frame is destroyed once its current step returns
  const RoutineRecord& r = Routine::RecordOf(s);
  TF_ASSERT(r.slot < waiting_.size() && waiting_[r.slot] == &s, "routine " + std::to_string(r.id) + " is missing from the scheduler's list");
  waiting_[r.slot] = nullptr;
  needsCompaction_ = true;
  if (s.wait == WaitKind::EndOfFrame) {
    std::erase(endOfFrame_, &s);
    std::replace(endOfFrameNow_.begin(), endOfFrameNow_.end(), &s, static_cast<RoutineState*>(nullptr));
  }
  DestroyFrame(s);  // last: the record lives with the frame
}

void RoutineScheduler::Stop(RoutineId id) {
  for (RoutineState* s : waiting_)
    if (s && !s->Has(RoutineState::kDead) && Routine::RecordOf(*s).id == id) {
      Kill(*s);
      return;
    }
}

void RoutineScheduler::StopAll(Component& owner) {
  while (owner.firstRoutine_) Kill(*owner.firstRoutine_);
}

bool RoutineScheduler::Due(RoutineState& s) const {
  const Time& t = world_.time();
  constexpr double kEpsilon = 1e-6;  // summed frame times land a hair short of exact deadlines
  switch (s.wait) {
    case WaitKind::ScaledSeconds: return t.time() + kEpsilon >= Routine::RecordOf(s).deadline;
    case WaitKind::RealSeconds: return t.unscaledTime() + kEpsilon >= Routine::RecordOf(s).deadline;
    case WaitKind::NextFrame: return true;
    case WaitKind::Until: {
      const std::function<bool()>* until = Routine::RecordOf(s).until;
      return until && (*until)();
    }
    case WaitKind::EndOfFrame:
    case WaitKind::None: return false;
  }
  return false;
}

void RoutineScheduler::ResumeFramePhase() {
  Compact();
  const size_t n = waiting_.size();  // routines started during this pass wait for the next frame
  const int64_t frame = world_.time().frameCount();
  // Never resume in the frame that suspended: "next frame" means a later frame for every wait.
  constexpr size_t kAhead = 8;  // the records are scattered: fetch a few ahead of the one resumed
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) __builtin_prefetch(waiting_[i + kAhead], 1);
    RoutineState* s = waiting_[i];
    if (!s || s->suspendFrame >= frame) continue;
    // The commonest case, a next-frame wait in the routine's own frame that waits for the next
    // frame again, is done here in place: no call, no cold record. Resume() is the general case.
    if (s->wait == WaitKind::NextFrame && s->flags == 0) {
      s->wait = WaitKind::None;
      s->flags = RoutineState::kRunning;
      s->suspendFrame = frame;
      Routine::FrameOf(*s).resume();
      // Only the flags are read back: finished, stopped or nested take the general way.
      if (s->flags == RoutineState::kRunning) s->flags = 0;
      else AfterStep(*s);
      continue;
    }
    if (s->Has(RoutineState::kDead | RoutineState::kRunning) || s->wait == WaitKind::EndOfFrame) continue;
    if (Due(*s)) Resume(*s, frame);
  }
}

void RoutineScheduler::ResumeEndOfFramePhase() {
  if (!endOfFrame_.empty()) {
    // Only the routines that wait for it, in start order (ids grow with starts); those that wait
    // again from here are queued afresh for the next frame.
    endOfFrameNow_.swap(endOfFrame_);
    std::sort(endOfFrameNow_.begin(), endOfFrameNow_.end(), [](RoutineState* a, RoutineState* b) {
      return Routine::RecordOf(*a).id < Routine::RecordOf(*b).id;
    });
    const int64_t frame = world_.time().frameCount();
    for (size_t i = 0; i < endOfFrameNow_.size(); ++i) {
      RoutineState* s = endOfFrameNow_[i];  // null once stopped by an earlier one's step
      if (s && !s->Has(RoutineState::kDead | RoutineState::kRunning) && s->wait == WaitKind::EndOfFrame)
        Resume(*s, frame);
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
    Routine::RecordOf(*s).slot = kept;
    waiting_[kept++] = s;
  }
  waiting_.resize(kept);
}

size_t RoutineScheduler::RunningCount() const {
  size_t n = 0;
  for (const RoutineState* s : waiting_) n += s && !s->Has(RoutineState::kDead) ? 1 : 0;
  return n;
}

}  // namespace tf
