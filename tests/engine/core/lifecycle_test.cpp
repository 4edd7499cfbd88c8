#include <gtest/gtest.h>

#include "engine/core/component_registration.h"
#include "tests/support/world_fixture.h"

namespace tf {
namespace {

std::vector<std::string>* gCalls = nullptr;

class Probe : public Component {
  TF_COMPONENT(Probe, Component)
 public:
  std::string label = "p";
  void Awake() override { Record("Awake"); }
  void OnEnable() override { Record("OnEnable"); }
  void Start() override { Record("Start"); }
  void Update() override { Record("Update"); }
  void LateUpdate() override { Record("LateUpdate"); }
  void OnDisable() override { Record("OnDisable"); }
  void OnDestroy() override { Record("OnDestroy"); }
  static void Describe(ClassBuilder<Probe>& b) { b.Field("label", &Probe::label); }

 private:
  void Record(const char* hook) {
    if (gCalls) gCalls->push_back(label + "." + hook);
  }
};
TF_REGISTER_COMPONENT(Probe);

class Lifecycle : public test::WorldFixture {
 protected:
  Lifecycle() { gCalls = &calls; }
  ~Lifecycle() override { gCalls = nullptr; }
  std::vector<std::string> calls;
};

TEST_F(Lifecycle, CreatedActiveRunsAwakeEnableThenStartBeforeFirstUpdate) {
  GameObject* o = Make("A");
  o->AddComponent<Probe>()->label = "a";
  // The label is set after AddComponent ran Awake/OnEnable, so those carry the default label.
  Step(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "a.Start", "a.Update", "a.LateUpdate",
                                             "a.Update", "a.LateUpdate"}));
}

}  // namespace
}  // namespace tf
