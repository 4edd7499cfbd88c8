// Timed routines and repeating timers at a fixed frame time.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/random.h"
#include "engine/core/routine_frames.h"
#include "tests/engine/core/probe.h"
#include "tests/support/world_fixture.h"

namespace tf::test {
namespace {

// Provides one probe as the owner of the routines. Note stamps its text with the current frame,
// and hooks are kept out of the journal, so a test can compare the whole journal with entries such
// as "resumed@3". Steps are 1/60 s long: 0.05 s is 3 frames, 0.5 s is 30.
class Routines : public WorldFixture {
 public:
  Routines() {
    Journal().clear();
    Probe::Watched() = {"__none__"};
    owner = Make("owner")->AddComponent<Probe>();
  }
  ~Routines() override { Probe::Watched().clear(); }

  void Note(const std::string& what) { Journal().push_back(what + "@" + std::to_string(world().time().frameCount())); }

  Routine WaitThenNote(double seconds) {
    Note("begin");
    co_await WaitForSeconds{seconds};
    Note("resumed");
  }

  Probe* owner;
};

// StartRoutine runs the body up to its first wait before it returns, hence an entry at frame 0
// without any step.
TEST_F(Routines, FirstStepRunsInsideTheCaller) {
  owner->StartRoutine(WaitThenNote(1));
  EXPECT_EQ(Journal(), std::vector<std::string>{"begin@0"});
}

// The wait counts game time from the start of the routine: at 0.25 s a frame, 1.5 s is six frames,
// so a routine started after frame 2 resumes on 8. At 0.3 s, five frames reach it.
TEST_F(Routines, WaitResumesOnTheFirstFrameWhoseGameTimeReachesIt) {
  // Frame times whose sums are not exact in binary still resume on the frame that reaches 1.5 s.
  struct Case {
    float dt;
    int startFrame;  // frames stepped before the routine starts
    int resumeFrame;
  };
  for (const Case c : {Case{1.0f / 60, 0, 90}, Case{0.1f, 0, 15}, Case{0.25f, 2, 8}, Case{0.3f, 0, 5}}) {
    SCOPED_TRACE(c.dt);
    Journal().clear();
    World w;
    GameObject* o = w.CreateObject("o");
    Probe* p = o->AddComponent<Probe>();
    for (int i = 0; i < c.startFrame; ++i) w.Step(c.dt);
    int resumedAt = -1;
    // The lambda object dies at the end of this statement while the routine lives on, so it takes
    // what it needs as parameters, which are kept in the coroutine frame, rather than as captures.
    p->StartRoutine([](World& world, int& out) -> Routine {
      co_await WaitForSeconds{1.5};
      out = static_cast<int>(world.time().frameCount());
    }(w, resumedAt));
    // The cap of 200 lets a wait that never ends fail the check instead of hanging the test.
    for (int i = 0; i < 200 && resumedAt < 0; ++i) w.Step(c.dt);
    EXPECT_EQ(resumedAt, c.resumeFrame);
  }
}

TEST_F(Routines, WaitsAreFrozenWhileTheTimeScaleIsZero) {
  owner->StartRoutine(WaitThenNote(0.5));
  world().time().SetTimeScale(0);
  // Frames go on counting while game time stands still, so the 30 frames after the scale is
  // restored end at 150, not at 30.
  Step(120);
  EXPECT_EQ(Journal(), std::vector<std::string>{"begin@0"});
  world().time().SetTimeScale(1);
  Step(30);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"begin@0", "resumed@150"}));
}

TEST_F(Routines, RealtimeWaitIgnoresTheTimeScale) {
  world().time().SetTimeScale(0);
  owner->StartRoutine([](Routines& t) -> Routine {
    co_await WaitForSecondsRealtime{0.5};
    t.Note("real");
  }(*this));
  Step(30);
  EXPECT_EQ(Journal(), std::vector<std::string>{"real@30"});
}

// The 0.1 s wait is 6 frames and runs through while the component is merely disabled. Deactivating
// the object ends the routine for good: switching it back on does not revive it, so only begin@10
// remains.
TEST_F(Routines, DeactivationEndsRoutinesButDisablingDoesNot) {
  owner->StartRoutine(WaitThenNote(0.1));
  owner->SetEnabled(false);
  Step(10);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"begin@0", "resumed@6"}));

  Journal().clear();
  owner->SetEnabled(true);
  owner->StartRoutine(WaitThenNote(0.1));
  owner->gameObject().SetActive(false);
  owner->gameObject().SetActive(true);
  Step(20);
  EXPECT_EQ(Journal(), std::vector<std::string>{"begin@10"});
  EXPECT_EQ(world().routines().RunningCount(), 0u);
}

// The pointer is moved into the routine's frame, so watch expires only when that frame is
// destroyed, here while it is suspended and long before its 10 s are over.
TEST_F(Routines, DestroyingTheOwnerEndsRoutinesAndRunsTheirDestructors) {
  auto alive = std::make_shared<int>(0);
  std::weak_ptr<int> watch = alive;
  owner->StartRoutine([](std::shared_ptr<int> keep) -> Routine {
    co_await WaitForSeconds{10};
    ++*keep;
  }(std::move(alive)));
  EXPECT_FALSE(watch.expired());
  world().Destroy(&owner->gameObject());
  Step(1);
  EXPECT_TRUE(watch.expired());  // the frame and its locals are gone
}

// Stopping one id leaves the other routine of the same owner running. The size of 4 is the three
// entries so far plus the begin of the third routine, which never resumes.
TEST_F(Routines, StopAllAndStopOne) {
  const RoutineId a = owner->StartRoutine(WaitThenNote(0.05));
  owner->StartRoutine(WaitThenNote(0.05));
  owner->StopRoutine(a);
  Step(5);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"begin@0", "begin@0", "resumed@3"}));
  owner->StartRoutine(WaitThenNote(0.05));
  owner->StopAllRoutines();
  Step(5);
  EXPECT_EQ(Journal().size(), 4u);
}

// The end of frame 1 comes after the routine phase of the same frame, so both notes carry 1. The
// flag is set after 1 + 3 steps, and the next look at it, on frame 5, resumes the routine.
TEST_F(Routines, NextFrameEndOfFrameAndWaitUntil) {
  bool ready = false;
  owner->StartRoutine([](Routines& t, bool& flag) -> Routine {
    co_await NextFrame{};
    t.Note("next");
    co_await EndOfFrame{};
    t.Note("end");
    co_await WaitUntil{[&flag] { return flag; }};
    t.Note("until");
  }(*this, ready));
  Step(1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"next@1", "end@1"}));
  Step(3);
  EXPECT_EQ(Journal().size(), 2u);
  ready = true;
  Step(1);
  EXPECT_EQ(Journal().back(), "until@5");
}

TEST_F(Routines, AWaitUntilHoldingOwnedStateIsReleasedOnceWhetherItWaitsOrNot) {
  // The condition owns a counter; each wait must let go of it exactly once, also when the
  // condition already holds and the routine does not suspend at all.
  auto owned = std::make_shared<int>(0);
  const std::weak_ptr<int> watch = owned;
  owner->StartRoutine([](Routines& t, std::shared_ptr<int> counter) -> Routine {
    // A condition that owns something is named (the engine refuses such a temporary).
    const auto already = [counter] { return true; };
    co_await WaitUntil{already};
    t.Note("at once");
    // Looked at once when the wait begins and once per frame after that: the count is 1 on frame
    // 0, 2 on frame 1 and 3 on frame 2, where the routine resumes.
    const auto third = [counter] { return ++*counter >= 3; };
    co_await WaitUntil{third};
    t.Note("after three looks");
  }(*this, std::move(owned)));
  Step(4);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"at once@0", "after three looks@2"}));
  Step(1);
  EXPECT_TRUE(watch.expired()) << "the finished routine leaves nothing behind";
}

TEST_F(Routines, AwaitingARoutineThatEndsAtOnceGoesOnInTheSameStep) {
  auto owned = std::make_shared<int>(0);
  const std::weak_ptr<int> watch = owned;
  owner->StartRoutine([](Routines& t, std::shared_ptr<int> counter) -> Routine {
    co_await [](std::shared_ptr<int> c) -> Routine {  // never waits
      ++*c;
      co_return;
    }(counter);
    t.Note("after " + std::to_string(*counter));
  }(*this, std::move(owned)));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"after 1@0"}));
  Step(1);
  EXPECT_TRUE(watch.expired());
}

// The awaiting routine goes on in the same step in which the inner one ends, so both last notes
// fall on frame 3.
TEST_F(Routines, AwaitingARoutineRunsItToTheEndFirst) {
  owner->StartRoutine([](Routines& t) -> Routine {
    t.Note("outer");
    co_await t.WaitThenNote(0.05);
    t.Note("after");
  }(*this));
  Step(4);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"outer@0", "begin@0", "resumed@3", "after@3"}));
}

TEST_F(Routines, EveryWaitInsideAnAwaitedRoutineResumesItThenTheAwaitingOneGoesOn) {
  // The waits of an awaited routine resume the inner frame; once it ends, the outer one's own
  // next-frame wait resumes the outer frame again.
  owner->StartRoutine([](Routines& t) -> Routine {
    t.Note("outer");
    co_await [](Routines& t) -> Routine {
      co_await NextFrame{};
      t.Note("inner next frame");
      co_await WaitForSeconds{2.0 / 60};
      t.Note("inner seconds");
      co_await EndOfFrame{};
      t.Note("inner end of frame");
      // polls lives in the inner frame, which stays in place during the wait, so the condition can
      // refer to it. It is 1 at the end of frame 3 and 2 on frame 4.
      int polls = 0;
      auto second = [&polls] { return ++polls >= 2; };
      co_await WaitUntil{second};
      t.Note("inner until");
    }(t);
    t.Note("outer again");
    co_await NextFrame{};
    t.Note("outer next frame");
  }(*this));
  Step(7);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"outer@0", "inner next frame@1", "inner seconds@3",
                                                 "inner end of frame@3", "inner until@4", "outer again@4",
                                                 "outer next frame@5"}));
  EXPECT_EQ(world().routines().RunningCount(), 0u);
}

TEST_F(Routines, ARoutineStoppingItselfAndALaterOneInItsStepEndsBoth) {
  RoutineId self = 0, later = 0;
  auto owned = std::make_shared<int>(0);
  const std::weak_ptr<int> watch = owned;
  // The ids are passed by address because neither is known when the first step runs; the wait for
  // the next frame lets both assignments happen before they are read.
  self = owner->StartRoutine([](Routines& t, RoutineId* me, RoutineId* next, std::shared_ptr<int>) -> Routine {
    co_await NextFrame{};
    t.Note("stops");
    t.owner->StopRoutine(*next);
    // Stopping the running routine does not cut its step short; it ends at the next wait. The
    // later one was stopped before its turn in this frame, so it never notes anything.
    t.owner->StopRoutine(*me);
    t.Note("finishes its step");
    co_await NextFrame{};
    t.Note("never");
  }(*this, &self, &later, std::move(owned)));
  later = owner->StartRoutine([](Routines& t) -> Routine {
    for (;;) {
      co_await NextFrame{};
      t.Note("later");
    }
  }(*this));
  Step(3);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"stops@1", "finishes its step@1"}));
  EXPECT_TRUE(watch.expired()) << "the stopped frame released its locals";
  EXPECT_EQ(world().routines().RunningCount(), 0u);
}

// The same holds when the owner's object goes inactive: the step runs on to its next wait and no
// further.
TEST_F(Routines, ARoutineMayDeactivateItsOwnObject) {
  owner->StartRoutine([](Routines& t) -> Routine {
    co_await NextFrame{};
    t.owner->gameObject().SetActive(false);
    t.Note("still running this step");
    co_await NextFrame{};
    t.Note("never");
  }(*this));
  Step(3);
  EXPECT_EQ(Journal(), std::vector<std::string>{"still running this step@1"});
}

TEST_F(Routines, EndOfFrameWaitersResumeInStartOrderAndAStoppedOneDoesNot) {
  // b and c wait for the end of the frame from their first step, a only from frame 1's routine
  // phase; a started first, so it resumes first and its step stops c.
  RoutineId c = 0;
  auto waiter = [](Routines& t, std::string name, int framesFirst, RoutineId* stop) -> Routine {
    for (int i = 0; i < framesFirst; ++i) co_await NextFrame{};
    co_await EndOfFrame{};
    t.Note(name);
    // stop points to c, which is assigned only after the first step of "a"; it is read at the end
    // of frame 1.
    if (stop) t.owner->StopRoutine(*stop);
  };
  owner->StartRoutine(waiter(*this, "a", 1, &c));
  owner->StartRoutine(waiter(*this, "b", 0, nullptr));
  c = owner->StartRoutine(waiter(*this, "c", 0, nullptr));
  Step(1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a@1", "b@1"}));
  Step(2);
  EXPECT_EQ(Journal().size(), 2u);
}

TEST_F(Routines, FramesSurviveManyStartsAndStopsInEveryOrder) {
  // Routine frames are recycled: thousands of starts and stops of frames of several sizes, stopped
  // before their first wait, while waiting, from inside another routine's step and by finishing,
  // must each release their locals exactly once and never touch a frame after it ended (ASan).
  auto alive = std::make_shared<int>(0);
  const std::weak_ptr<int> watch = alive;
  int finished = 0;
  auto small = [](std::shared_ptr<int> keep, int frames, int& done) -> Routine {
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    ++*keep;
    ++done;
  };
  auto large = [](std::shared_ptr<int> keep, int frames, int& done) -> Routine {
    char scratch[700] = {};  // a larger frame, another size class
    for (int i = 0; i < frames; ++i) {
      scratch[i % 700] = static_cast<char>(i);
      co_await WaitForSeconds{1.0 / 120};
    }
    *keep += scratch[0] == 0 ? 1 : 0;
    ++done;
  };
  auto stopper = [](Component& c, RoutineId victim) -> Routine {
    co_await NextFrame{};
    c.StopRoutine(victim);
  };
  Random dice(7);
  std::vector<RoutineId> ids;
  int started = 0;
  for (int round = 0; round < 60; ++round) {
    for (int i = 0; i < 50; ++i) {
      const int frames = dice.Range(0, 4);
      ids.push_back(owner->StartRoutine(i % 3 == 0 ? large(alive, frames, finished) : small(alive, frames, finished)));
      ++started;
    }
    // ids keeps ended routines too, so this also stops some that are already over, which must do
    // no harm to the frames in use.
    for (int i = 0; i < 10; ++i) owner->StopRoutine(ids[static_cast<size_t>(dice.Range(0, static_cast<int>(ids.size())))]);
    owner->StartRoutine(stopper(*owner, ids[static_cast<size_t>(dice.Range(0, static_cast<int>(ids.size())))]));
    Step(1);
    if (round % 20 == 19) owner->StopAllRoutines();
  }
  Step(10);
  EXPECT_EQ(world().routines().RunningCount(), 0u);
  // 60 rounds of 50 make 3000 starts, so more than 1000 must finish. The stoppers are counted in
  // neither number.
  EXPECT_GT(finished, started / 3) << "most routines ran to their end";
  EXPECT_LT(finished, started) << "some were stopped first";
  EXPECT_EQ(watch.use_count(), 1) << "only the test still holds the counter: every frame released its copy";
  EXPECT_GT(routine_frames::KeptCount(), 0u) << "ended frames are kept for the next starts";
  const size_t kept = routine_frames::KeptCount();
  // One wait keeps this routine alive past the start; with none it would end at once and hand its
  // frame back before the count is read.
  owner->StartRoutine(small(alive, 1, finished));
  EXPECT_EQ(routine_frames::KeptCount(), kept - 1) << "a start takes a kept frame";
}

// 0.5 s is 30 frames and 0.25 s is 15, so the calls fall on 30, 45, 60, 75 and 90, the last one
// exactly at the 1.5 s stepped.
TEST_F(Routines, RepeatingTimerFirstCallAfterDelayThenEveryInterval) {
  std::vector<int64_t> frames;
  owner->InvokeRepeating([&] { frames.push_back(world().time().frameCount()); }, 0.5f, 0.25f);
  StepSeconds(1.5);
  EXPECT_EQ(frames, (std::vector<int64_t>{30, 45, 60, 75, 90}));
  owner->CancelInvoke();
  Step(30);
  EXPECT_EQ(frames.size(), 5u);
  EXPECT_FALSE(owner->IsInvoking());
}

TEST_F(Routines, TimersStopWithTheirOwnerAndMayCancelThemselves) {
  int calls = 0;
  owner->InvokeRepeating([&] {
    // Cancels from inside the timer's own call; otherwise 60 frames with a call each 0.1 s would
    // bring far more than two.
    if (++calls == 2) owner->CancelInvoke();
  }, 0, 0.1f);
  Step(60);
  EXPECT_EQ(calls, 2);

  Probe* other = Make("other")->AddComponent<Probe>();
  int otherCalls = 0;
  // Due after 12 frames, but Destroy removes the owner at the end of the first of the 30 stepped.
  other->Invoke([&] { ++otherCalls; }, 0.2f);
  world().Destroy(&other->gameObject());
  Step(30);
  EXPECT_EQ(otherCalls, 0);
}

}  // namespace
}  // namespace tf::test
