/*
 * Walks the scene from each outermost shown canvas and builds a JSON tree of what is on show. Each
 * node takes its rect, text and button state from the object's components, then recurses into the
 * shown children. Rects are those stored by the last layout; nothing is laid out here.
 */
#include "engine/ui/ui_dump.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

namespace tf {
namespace {

bool Shown(const GameObject& o) { return o.activeInHierarchy() && !o.IsDestroyRequested(); }

nlohmann::json DumpNode(const GameObject& object) {
  nlohmann::json node = {{"path", object.Path()}};
  if (const UiRect* r = object.GetComponent<UiRect>()) {
    const Rect& s = r->screenRect();
    node["rect"] = {s.x, s.y, s.width, s.height};
  }
  // A disabled text loses only this key; its object stays in the tree.
  if (const Text* t = object.GetComponent<Text>(); t && t->IsActiveAndEnabled()) node["text"] = t->text;
  if (const Button* b = object.GetComponent<Button>()) node["interactable"] = b->CanClick();
  nlohmann::json children = nlohmann::json::array();
  for (const GameObject* c : object.transform().children())
    if (Shown(*c)) children.push_back(DumpNode(*c));
  // Leaf objects have no "children" key at all, so readers must allow for its absence.
  if (!children.empty()) node["children"] = std::move(children);
  return node;
}

// Starts at the parent, so a canvas doesn't count as being under itself.
bool UnderAnotherCanvas(const GameObject& object) {
  for (const GameObject* p = object.transform().parent(); p; p = p->transform().parent())
    if (p->GetComponent<Canvas>()) return true;
  return false;
}

}  // namespace

nlohmann::json DumpShownUi(World& world) {
  nlohmann::json canvases = nlohmann::json::array();
  for (const Canvas* c : world.FindObjectsOfType<Canvas>()) {
    const GameObject& o = c->gameObject();
    // Nested canvases are skipped because the outer canvas's walk reaches them as ordinary
    // children; listing them here too would show them twice.
    if (!Shown(o) || !c->IsActiveAndEnabled() || UnderAnotherCanvas(o)) continue;
    canvases.push_back(DumpNode(o));
  }
  return {{"canvases", std::move(canvases)}};
}

}  // namespace tf
