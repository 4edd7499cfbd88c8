#pragma once
// Small effect movers for decorations and user-interface pieces: a common base that keeps the
// object's transform and renderer, a constant mover, a constant spinner, and a fly-out piece that
// plays its animation and removes itself.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace tf::game {

/// Keeps the own transform and renderer (a MeshRenderer, else a SpriteRenderer) from creation on.
class SOmobileFX_Abstract : public Component {
  TF_COMPONENT(SOmobileFX_Abstract, Component)
 public:
  /// The transform the effect moves; null once its object is gone.
  Transform* singleTransform() const;
  void SetSingleTransform(Transform* t);
  /// The renderer of the effect's object, or null.
  Component* singleRenderer() const { return singleRenderer_.Get(); }
  void SetSingleRenderer(Component* r) { singleRenderer_ = r; }

  void Awake() override;

 protected:
  SOmobileFX_Abstract() = default;

 private:
  ObjectRef singleObject_;
  Ref<Component> singleRenderer_;
};

/// Moves singleTransform locally by `moveby` units per second.
class SOmobileFX_MoveBy : public SOmobileFX_Abstract {
  TF_COMPONENT(SOmobileFX_MoveBy, SOmobileFX_Abstract)
 public:
  Vec3 moveby{0};

  static void Describe(ClassBuilder<SOmobileFX_MoveBy>& b);
  void Update() override;
};

/// Rotates singleTransform locally by `rotation` degrees per second.
class SOmobileFX_Rotate : public SOmobileFX_Abstract {
  TF_COMPONENT(SOmobileFX_Rotate, SOmobileFX_Abstract)
 public:
  Vec3 rotation{0};

  static void Describe(ClassBuilder<SOmobileFX_Rotate>& b);
  void Update() override;
};

/// A piece that flies out: the scene calls FlyOutEnded when its entrance is over.
class SOMobileFXFlyOutGUI : public SOmobileFX_Abstract {
  TF_COMPONENT(SOMobileFXFlyOutGUI, SOmobileFX_Abstract)
 public:
  static constexpr float kRemoveDelay = 2;
  /// The object whose legacy clip player plays the fly-out.
  ObjectRef animatedObject;

  static void Describe(ClassBuilder<SOMobileFXFlyOutGUI>& b);
  /// Plays animatedObject's default clip and removes the own object 2 s later.
  void FlyOutEnded();
};

}  // namespace tf::game
