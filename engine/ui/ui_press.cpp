/*
 * Resolves a path or a button label to a scene object, and an object to the point where it can be
 * pressed. A caller finds the object first, then asks for its point, which depends on the rect of
 * the last layout. Failures come back as null or empty, with a sentence in the optional string;
 * that string is left untouched on success.
 */
#include "engine/ui/ui_press.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

namespace tf {
namespace {

void Say(std::string* why, std::string text) {
  if (why) *why = std::move(text);
}

bool Shown(const GameObject& o) { return o.activeInHierarchy() && !o.IsDestroyRequested(); }

// The whole string must match, including case and spaces, and disabled texts don't count.
bool ShowsText(const GameObject& object, std::string_view label) {
  for (const Text* t : object.GetComponentsInChildren<Text>())
    if (t->IsActiveAndEnabled() && t->text == label) return true;
  return false;
}

}  // namespace

// A bot asks every frame, so the reason is only put into words when someone wants it.
std::optional<Vec2> UiPressPoint(const GameObject& object, std::string* why) {
  const UiRect* r = object.GetComponent<UiRect>();
  // The order matters: the null test on r comes before the size tests that read through it.
  const char* problem = !Shown(object) ? "is hidden"
                        : !r           ? "is no UI object"
                        : r->screenRect().width <= 0 || r->screenRect().height <= 0
                            ? "is not laid out (no canvas above it, or no frame has run)"
                            : nullptr;
  if (!problem) return r->screenRect().center();
  if (why) *why = "'" + object.Path() + "' " + problem;
  return std::nullopt;
}

GameObject* FindUiObject(World& world, std::string_view path, std::string* why) {
  // A leading slash is optional: "/Canvas/Play" and "Canvas/Play" are the same path, and "/Play"
  // is a search by single name.
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  const size_t slash = path.find('/');
  GameObject* found = nullptr;
  if (slash == std::string_view::npos) {
    found = world.Find(path);
    if (!found) Say(why, "no shown object is named '" + std::string(path) + "'");
    return found;
  }
  const std::string_view rootName = path.substr(0, slash);
  // Roots may share a name, so a hidden match doesn't end the search; a later root may hold a
  // shown one.
  for (GameObject* root : world.Roots()) {
    if (root->IsDestroyRequested() || root->name() != rootName) continue;
    // For "Canvas/Panel/Play" the root is matched on "Canvas" and its transform searches for
    // "Panel/Play".
    GameObject* o = root->transform().Find(path.substr(slash + 1));
    if (o && Shown(*o)) return o;
    // Kept only to choose the message below; a hidden object is never returned from this branch.
    if (o) found = o;
  }
  Say(why, found ? "'" + std::string(path) + "' is hidden" : "there is no object at '" + std::string(path) + "'");
  return nullptr;
}

// Collects every match instead of stopping at the first, so that an ambiguous label is refused
// rather than pressing an arbitrary button.
GameObject* FindButtonByLabel(World& world, std::string_view label, std::string* why) {
  std::vector<GameObject*> matches;
  for (Button* b : world.FindObjectsOfType<Button>()) {
    GameObject& o = b->gameObject();
    if (Shown(o) && b->IsActiveAndEnabled() && ShowsText(o, label)) matches.push_back(&o);
  }
  if (matches.size() == 1) return matches.front();
  // One match has already returned, so the last branch has at least two and may index matches[1].
  if (matches.empty()) Say(why, "no shown button says '" + std::string(label) + "'");
  else
    Say(why, std::to_string(matches.size()) + " shown buttons say '" + std::string(label) + "' ('" +
                 matches[0]->Path() + "', '" + matches[1]->Path() + "'...); press one by its path");
  return nullptr;
}

}  // namespace tf
