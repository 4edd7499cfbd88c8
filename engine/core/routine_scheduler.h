#pragma once
// Owns the frames of running routines and resumes them at their phase of the frame.

#include <vector>

#include "engine/core/routine.h"

namespace tf {

class World;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(World& world);
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Registers `routine` for `owner` and runs its first step now.
  RoutineId Start(Component& owner, Routine routine);
  /// Ends one routine (at once, or right after its current step if it is running).
  void Stop(RoutineId id);
  /// Ends every routine of `owner`.
  void StopAll(Component& owner);

  /// Resumes routines waiting on time, the next frame or a condition.
  void ResumeFramePhase();
  /// Resumes routines waiting for the end of the frame.
  void ResumeEndOfFramePhase();

  size_t RunningCount() const;
  World& GetWorld() const { return world_; }

 private:
  friend struct Routine::FinalAwaiter;
  friend struct RoutineState;
  void Resume(RoutineState& s, int64_t frame);
  void AfterStep(RoutineState& s);
  void DestroyFrame(RoutineState& s);
  void Kill(RoutineState& s);
  void Unlink(RoutineState& s);
  void Compact();
  bool Due(RoutineState& s) const;

  World& world_;
  std::vector<RoutineState*> waiting_;        // every live routine in start order; null where one ended
  std::vector<RoutineState*> endOfFrame_;     // routines waiting for the end of the frame
  std::vector<RoutineState*> endOfFrameNow_;  // the ones this frame's phase resumes (null once stopped)
  RoutineId nextId_ = 1;
  bool needsCompaction_ = false;
  bool resuming_ = false;
};

}  // namespace tf
