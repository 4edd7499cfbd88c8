#pragma once
// Timed routines as C++20 coroutines. A routine is owned by a component; starting it runs its first
// step at once inside the caller, up to its first wait. Waits: scaled seconds (frozen while the time
// scale is 0), unscaled seconds, the next frame, the end of the frame, or until a condition holds
// (a pending request). A routine may await another routine, which then runs as its continuation.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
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

/// The scheduler's record of one started routine (its outermost frame and what it waits for). It
/// lives in the promise of that frame, so a resume and its wait touch one block of memory.
struct RoutineState {
  // What the resume pass reads first, together.
  WaitKind wait = WaitKind::None;
  bool running = false;
  bool finished = false;
  bool dead = false;  // stopped or finished; its frame (and this record) goes once its step is over
  RoutineId id = 0;
  uint32_t slot = 0;  // place in the scheduler's list
  int64_t suspendFrame = 0;
  double deadline = 0;
  std::coroutine_handle<> resumeAt;  // innermost suspended frame
  std::coroutine_handle<> top;       // outermost frame, owned
  Component* owner = nullptr;
  RoutineState* prevOfOwner = nullptr;  // intrusive list of the owner's routines
  RoutineState* nextOfOwner = nullptr;
  std::unique_ptr<std::function<bool()>> until;  // the condition of a WaitUntil, owned

  // Every suspension happens inside the scheduler's resume of this routine, which stamps the
  // frame and turns a seconds wait's `deadline` (relative until then) into a clock reading once
  // the step returns; so a wait touches only this record.
  void Suspend(WaitKind kind, std::coroutine_handle<> at) {
    wait = kind;
    resumeAt = at;
  }
};

class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    RoutineState* state = nullptr;           // shared by a routine and the routines it awaits
    std::coroutine_handle<> continuation;    // the awaiting routine, if any
    RoutineState record;                     // used when this is the outermost frame
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // Frames come from recycled blocks: a start costs no heap allocation in steady state.
    static void* operator new(std::size_t size) { return routine_frames::Allocate(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { routine_frames::Free(frame, size); }
  };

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

/// Waits scaled seconds (game time); frozen while the time scale is 0.
struct WaitForSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    RoutineState& s = *h.promise().state;
    s.deadline = seconds;
    s.Suspend(WaitKind::ScaledSeconds, h);
  }
  void await_resume() const noexcept {}
};

/// Waits unscaled seconds (real time as the engine counts it).
struct WaitForSecondsRealtime {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    RoutineState& s = *h.promise().state;
    s.deadline = seconds;
    s.Suspend(WaitKind::RealSeconds, h);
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
  void await_suspend(Routine::Handle h) const noexcept { h.promise().state->Suspend(WaitKind::EndOfFrame, h); }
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
    delete condition_;
    condition_ = nullptr;
  }
  std::function<bool()>* condition_;
};

}  // namespace tf
