#pragma once
// A list of particle-effect templates kept in the scene; it has no behaviour of its own.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace tf::game {

class FXBlock : public Component {
  TF_COMPONENT(FXBlock, Component)
 public:
  std::vector<TemplateRef> particlePrefabs;

  static void Describe(ClassBuilder<FXBlock>& b);
};

}  // namespace tf::game
