#pragma once
// An engine subsystem (physics, input, animation, audio, rendering) hooked into the frame.
// The world calls each hook on every system in ascending `Order()`.

namespace tf {

class World;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Position among systems within each hook; lower runs first.
  virtual int Order() const { return 0; }
  /// Start of the frame, before anything else (device input is read here).
  virtual void BeginFrame(World&) {}
  /// One fixed step, right after every FixedUpdate (the physics step and its events).
  virtual void FixedStep(World&) {}
  /// After the fixed steps and before Update (pointer events on objects).
  virtual void BeforeUpdate(World&) {}
  /// After LateUpdate (animation sampling, audio, camera effects).
  virtual void AfterLateUpdate(World&) {}
  /// Drawing, after the overlay hooks have recorded their commands.
  virtual void Render(World&) {}
  /// After removals and a scene load, the last step of the frame.
  virtual void EndFrame(World&) {}
};

}  // namespace tf
