/*
 * Registers the test components, describes their fields and messages by name, and keeps the
 * journal and the watch list as function statics. Hook overrides call Record, which journals a
 * watched hook first and then runs the stored action, so a hook's entry precedes whatever its
 * action adds.
 */
#include "tests/engine/core/probe.h"

#include <algorithm>

#include "engine/core/component_registration.h"

namespace tf::test {

TF_REGISTER_COMPONENT(Probe);
TF_REGISTER_COMPONENT(Quiet);
TF_REGISTER_COMPONENT(SubProbe);

std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

std::vector<std::string>& Probe::Watched() {
  static std::vector<std::string> watched;
  return watched;
}

void Probe::Describe(ClassBuilder<Probe>& b) {
  b.Field("label", &Probe::label)
      .Field("link", &Probe::link)
      .Field("peer", &Probe::peer)
      .Field("value", &Probe::value)
      .Message("Ping", &Probe::Ping)
      .Message("Add", &Probe::Add)
      .Message("Say", &Probe::Say);
}

void Probe::Record(const char* hook) {
  const auto& w = Watched();
  const bool watched = w.empty() ? std::string_view(hook) != "FixedUpdate" : std::find(w.begin(), w.end(), hook) != w.end();
  if (watched) Journal().push_back(label + "." + hook);
  if (onHook && actionHook == hook) {
    // Emptied before the call, so an action that sets off the same hook again does not run twice,
    // and one that stores a new onHook keeps it.
    auto action = std::move(onHook);  // once
    onHook = nullptr;
    action(*this);
  }
}

}  // namespace tf::test

namespace tf::test {
void SubProbe::Describe(ClassBuilder<SubProbe>& b) { b.Field("extra", &SubProbe::extra); }
}  // namespace tf::test
