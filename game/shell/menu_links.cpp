/*
 * Lets a scene wire buttons to panel switching and scene loading without a controller: `Describe`
 * exposes each component's fields and its one message by name, and the message acts on those
 * fields.
 */
#include "game/shell/menu_links.h"

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/util/ui_glue.h"

namespace tf::game {

TF_REGISTER_COMPONENT(PanelSwitch);
TF_REGISTER_COMPONENT(SceneLink);

void PanelSwitch::Describe(ClassBuilder<PanelSwitch>& b) {
  b.Field("show", &PanelSwitch::show).Field("hide", &PanelSwitch::hide);
  b.Message("Switch", &PanelSwitch::Switch);
}

void PanelSwitch::Switch() {
  // Copies: hiding the switch's own panel must not cut the walk short.
  const std::vector<ObjectRef> toHide = hide, toShow = show;
  // Hiding runs before showing, so an object named in both lists ends up shown.
  for (const ObjectRef& o : toHide) SetShown(o, false);
  for (const ObjectRef& o : toShow) SetShown(o, true);
}

void SceneLink::Describe(ClassBuilder<SceneLink>& b) {
  b.Field("scene", &SceneLink::scene);
  b.Message("Open", &SceneLink::Open);
}

void SceneLink::Open() {
  // An empty name stops here, with the object's path in the log so that the unset button can be
  // found.
  if (scene.empty()) {
    log::Warning("SceneLink '" + gameObject().Path() + "': no scene named; nothing to open");
    return;
  }
  world().LoadScene(scene);
}

}  // namespace tf::game
