#pragma once
// A marker with no behaviour: scenes put it on objects meant to outlive a scene load. No code
// looks for it (an object is kept through the "persistent" flag of its scene entry).

#include "engine/core/component.h"

namespace tf::game {

class DontDestroyOnloadC : public Component {
  TF_COMPONENT(DontDestroyOnloadC, Component)
};

}  // namespace tf::game
