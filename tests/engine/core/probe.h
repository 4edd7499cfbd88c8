#pragma once
// A component that records every hook it receives into a shared journal, and can run an action
// from inside a hook, so lifecycle tests can assert the exact order of calls.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace tf::test {

/// Journal of "label.Hook" entries shared by all probes of a test.
std::vector<std::string>& Journal();

class Probe : public Component {
  TF_COMPONENT(Probe, Component)
 public:
  std::string label = "p";
  ObjectRef link;  // a reference to remap in copies
  Ref<Probe> peer;
  int value = 0;

  /// Runs once inside the named hook ("Update", "Awake"...).
  std::function<void(Probe&)> onHook;
  std::string actionHook;

  static void Describe(ClassBuilder<Probe>& b);
  void Awake() override { Record("Awake"); }
  void OnEnable() override { Record("OnEnable"); }
  void Start() override { Record("Start"); }
  void FixedUpdate() override { Record("FixedUpdate"); }
  void Update() override { Record("Update"); }
  void LateUpdate() override { Record("LateUpdate"); }
  void OnDisable() override { Record("OnDisable"); }
  void OnDestroy() override { Record("OnDestroy"); }
  void Ping() { Journal().push_back(label + ".Ping"); }
  void Add(int32_t n) { value += n; }
  void Say(std::string text) { Journal().push_back(label + ".Say(" + text + ")"); }

  /// Only hooks listed here are journaled (empty: all but FixedUpdate).
  static std::vector<std::string>& Watched();

 private:
  void Record(const char* hook);
};

/// A class with no per-frame hooks, to check it is never dispatched.
class Quiet : public Component {
  TF_COMPONENT(Quiet, Component)
};

/// A derived class, for lookups by base type.
class SubProbe : public Probe {
  TF_COMPONENT(SubProbe, Probe)
 public:
  float extra = 0;
  static void Describe(ClassBuilder<SubProbe>& b);
};

}  // namespace tf::test
