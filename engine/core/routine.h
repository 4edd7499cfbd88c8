#pragma once
// Timed routines as C++20 coroutines. A routine is owned by a component; starting it runs its first
// step at once inside the caller, up to its first wait. Waits: scaled seconds (frozen while the time
// scale is 0), unscaled seconds, the next frame, the end of the frame, or until a condition holds
// (a pending request). A routine may await another routine, which then runs as its continuation.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/core/routine_frames.h"

namespace tf {

class Component;
class RoutineScheduler;

/// Identifies a started routine so it can be stopped; 0 is none.
using RoutineId = uint32_t;

/// What a suspended routine waits for.
enum class WaitKind : uint8_t { None, ScaledSeconds, RealSeconds, NextFrame, EndOfFrame, Until };

/// The hot part of the scheduler's record of one started routine: what the resume pass reads
/// and a wait writes. It is the first member of the outermost frame's promise, so it shares the
/// frame's first cache line with the coroutine's own header and (for small routines) its locals;
/// the rest of the record (RoutineRecord) sits in the cache line just before the frame.
struct RoutineState {
  static constexpr uint8_t kRunning = 1;   // its step is running now
  static constexpr uint8_t kFinished = 2;  // it returned
  static constexpr uint8_t kDead = 4;      // stopped or finished; its frame goes once its step is over
  static constexpr uint8_t kNested = 8;    // suspended inside an awaited routine: resume at RoutineRecord::resumeAt

  WaitKind wait = WaitKind::None;
  uint8_t flags = 0;
  int64_t suspendFrame = 0;

  bool Has(uint8_t flag) const { return (flags & flag) != 0; }

  // Every suspension happens inside the scheduler's resume of this routine, which has stamped the
  // frame before the step; so a next-frame wait writes only its kind, and the scheduler reads
  // nothing the step wrote unless a flag says so. `at` is the innermost suspended frame.
  inline void Suspend(WaitKind kind, std::coroutine_handle<> at);
  /// A seconds wait: the deadline is the world's clock of now plus `seconds`.
  void SuspendForSeconds(WaitKind kind, double seconds, std::coroutine_handle<> at);
  /// An end-of-frame wait: queued with the scheduler at once.
  void SuspendForEndOfFrame(std::coroutine_handle<> at);
};

/// The cold part of a routine's record, in the 64 bytes just before its frame (every routine frame
/// has them; an awaited routine uses only `continuation`). A next-frame resume never reads it.
struct alignas(64) RoutineRecord {
  RoutineId id = 0;
  uint32_t slot = 0;  // place in the scheduler's list
  double deadline = 0;
  std::coroutine_handle<> resumeAt;      // innermost suspended frame while nested
  std::coroutine_handle<> continuation;  // of an awaited routine: the routine awaiting it
  Component* owner = nullptr;
  RoutineState* prevOfOwner = nullptr;  // intrusive list of the owner's routines
  RoutineState* nextOfOwner = nullptr;
  std::function<bool()>* until = nullptr;  // the condition of a WaitUntil, owned
};
static_assert(sizeof(RoutineRecord) == 64, "the cold record is one cache line");

class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  // Kept small and standard-layout: the record comes first, so a RoutineState of an outermost
  // frame is also its promise, and the coroutine's locals follow in the same cache line.
  struct promise_type {
    RoutineState record;           // used when this is the outermost frame
    RoutineState* state = nullptr;  // the outermost frame's record, shared with the routines it awaits
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // Frames come from recycled blocks, cache-line aligned with the cold record in the line
    // before them: a start costs no heap allocation in steady state.
    static void* operator new(std::size_t size) {
      void* block = routine_frames::Allocate(size + sizeof(RoutineRecord));
      return reinterpret_cast<char*>(new (block) RoutineRecord{}) + sizeof(RoutineRecord);
    }
    static void operator delete(void* frame, std::size_t size) noexcept {
      routine_frames::Free(static_cast<char*>(frame) - sizeof(RoutineRecord), size + sizeof(RoutineRecord));
    }
  };

  /// The outermost frame a record belongs to, and the cold part of a frame's record.
  static Handle FrameOf(RoutineState& s) { return Handle::from_promise(*reinterpret_cast<promise_type*>(&s)); }
  static RoutineRecord& RecordOf(std::coroutine_handle<> frame) {
    return *(static_cast<RoutineRecord*>(frame.address()) - 1);
  }
  static RoutineRecord& RecordOf(RoutineState& s) { return RecordOf(FrameOf(s)); }

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    std::swap(handle_, o.handle_);
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  /// Gives up ownership of the frame (to the scheduler).
  Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a routine runs it inside the awaiting one until it finishes.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

inline void RoutineState::Suspend(WaitKind kind, std::coroutine_handle<> at) {
  wait = kind;
  if (at.address() != Routine::FrameOf(*this).address()) {
    flags |= kNested;
    Routine::RecordOf(*this).resumeAt = at;
  } else if (flags & kNested) {
    flags &= static_cast<uint8_t>(~kNested);
  }
}
static_assert(std::is_standard_layout_v<Routine::promise_type>, "a record's frame is found from its address");

/// Waits scaled seconds (game time); frozen while the time scale is 0.
struct WaitForSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().state->SuspendForSeconds(WaitKind::ScaledSeconds, seconds, h);
  }
  void await_resume() const noexcept {}
};

/// Waits unscaled seconds (real time as the engine counts it).
struct WaitForSecondsRealtime {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().state->SuspendForSeconds(WaitKind::RealSeconds, seconds, h);
  }
  void await_resume() const noexcept {}
};

/// Resumes in the routine phase of the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().state->Suspend(WaitKind::NextFrame, h); }
  void await_resume() const noexcept {}
};

/// Resumes at the end of the current frame, after rendering.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().state->SuspendForEndOfFrame(h); }
  void await_resume() const noexcept {}
};

/// Resumes in the first routine phase in which `condition` holds (checked once per frame).
/// Resumes on the first frame, after the one it began in, whose check of `condition` holds
/// (at once, without suspending, when it already holds).
class WaitUntil {
 public:
  template <class Condition>
  WaitUntil(Condition&& condition)  // NOLINT: implicit, so `co_await WaitUntil{...}` reads naturally
      : condition_(new std::function<bool()>(std::forward<Condition>(condition))) {
    static_assert(std::is_lvalue_reference_v<Condition> || std::is_trivially_destructible_v<std::remove_cvref_t<Condition>>,
                  "g++ 12 can destroy the temporaries of a co_await twice: name a condition that owns something "
                  "(auto ready = [p] {...}; co_await WaitUntil{ready};) or capture only references and plain values");
  }

  bool await_ready() {
    if (!(*condition_)()) return false;
    Release();
    return true;
  }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}

 private:
  // g++ 12 can destroy the temporary awaitable of a co_await twice, so this type has nothing for
  // its destructor to release: the condition lives on the heap and is handed to the routine's
  // record (await_suspend) or dropped (await_ready) exactly once.
  void Release() {
    delete condition_;  // NOLINT: owned by hand, see above
    condition_ = nullptr;
  }
  std::function<bool()>* condition_;
};

}  // namespace tf
