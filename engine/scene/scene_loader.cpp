#include "engine/scene/scene_loader.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/codecs.h"
#include "engine/core/log.h"

#ifndef TIDEFANG_CONTENT_DIR
#define TIDEFANG_CONTENT_DIR "content"
#endif

namespace tf {

using nlohmann::json;

std::filesystem::path DefaultContentRoot() {
  if (const char* env = std::getenv("TIDEFANG_CONTENT_DIR"); env && *env) return env;
  return TIDEFANG_CONTENT_DIR;
}

// --- Per-file context: error locations and deferred references --------------------------------

class SceneLoader::FileContext final : public LoadContext {
 public:
  FileContext(SceneLoader& loader, std::string file, bool templateFile)
      : loader_(loader), file_(std::move(file)), templateFile_(templateFile) {}

  void Error(std::string_view message) override {
    std::string line = file_;
    if (!objectPath_.empty()) line += ": " + objectPath_;
    if (!component_.empty()) line += ": " + component_;
    if (!FieldPath().empty()) line += ": " + FieldPath();
    line += ": ";
    line += message;
    log::Error(line);
    loader_.errors_.push_back({std::move(line)});
  }

  void DeferObject(ObjectRef* slot, std::string path) override {
    deferred_.push_back({slot, nullptr, std::move(path), nullptr, objectPath_, component_, FieldPath()});
  }

  void DeferComponent(void* slot, const TypeInfo& type, std::string path,
                      void (*assign)(void*, Component*)) override {
    deferred_.push_back({slot, &type, std::move(path), assign, objectPath_, component_, FieldPath()});
  }

  GameObject* ResolveTemplate(std::string_view name) override {
    GameObject* t = loader_.Template(loader_.world_, name);
    if (!t) Error("unknown template '" + std::string(name) + "'");
    return t;
  }

  void SetLocation(std::string objectPath, std::string component) {
    objectPath_ = std::move(objectPath);
    component_ = std::move(component);
  }
  void AddRoot(GameObject* root) { roots_.push_back(root); }
  const std::vector<GameObject*>& roots() const { return roots_; }

  /// Resolves every deferred reference now that all objects of the file exist.
  void ResolveReferences() {
    for (Deferred& d : deferred_) {
      SetLocation(d.objectPath, d.component);
      PushField(d.field);
      std::string objectPart = d.path;
      std::string typeName;
      if (const size_t hash = d.path.find('#'); hash != std::string::npos) {
        objectPart = d.path.substr(0, hash);
        typeName = d.path.substr(hash + 1);
      }
      GameObject* target = FindPath(objectPart);
      if (!target) {
        Error("reference to a missing object '" + d.path + "'");
      } else if (!d.type) {
        if (!typeName.empty()) Error("an object reference cannot name a component: '" + d.path + "'");
        else *static_cast<ObjectRef*>(d.slot) = target;
      } else {
        const TypeInfo* wanted = d.type;
        if (!typeName.empty()) {
          const TypeInfo* named = TypeRegistry::Get().Find(typeName);
          if (!named) wanted = nullptr, Error("unknown component class '" + typeName + "'");
          else if (!named->IsA(*d.type)) wanted = nullptr, Error("'" + typeName + "' is not a " + d.type->name);
          else wanted = named;
        }
        if (wanted) {
          if (Component* c = target->GetComponent(*wanted)) d.assign(d.slot, c);
          else Error("object '" + objectPart + "' has no " + wanted->name);
        }
      }
      PopField();
    }
    deferred_.clear();
    SetLocation("", "");
  }

 private:
  struct Deferred {
    void* slot;
    const TypeInfo* type;
    std::string path;
    void (*assign)(void*, Component*);
    std::string objectPath, component, field;
  };

  GameObject* FindPath(std::string path) const {
    if (templateFile_) {
      if (roots_.empty()) return nullptr;
      if (path == ".") return roots_.front();
      if (path.rfind("./", 0) == 0) path.erase(0, 2);
      return roots_.front()->transform().Find(path);
    }
    const size_t slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    for (GameObject* r : roots_) {
      if (r->name() != rootName) continue;
      if (slash == std::string::npos) return r;
      if (GameObject* o = r->transform().Find(path.substr(slash + 1))) return o;
    }
    return nullptr;
  }

  SceneLoader& loader_;
  std::string file_;
  bool templateFile_;
  std::string objectPath_, component_;
  std::vector<GameObject*> roots_;
  std::vector<Deferred> deferred_;
};

// --- Loader ------------------------------------------------------------------------------------

SceneLoader::SceneLoader(World& world, std::filesystem::path contentRoot)
    : world_(world), root_(std::move(contentRoot)) {}

SceneLoader::~SceneLoader() = default;

bool SceneLoader::ReadJsonFile(const std::filesystem::path& path, json& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const std::string line = path.string() + ": cannot open the file";
    log::Error(line);
    errors_.push_back({line});
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  out = json::parse(text.str(), nullptr, false);
  if (out.is_discarded()) {
    // Parse again with exceptions only to get the position for the error line.
    std::string why = "malformed JSON";
    try {
      json ignored = json::parse(text.str());
    } catch (const json::parse_error& e) {
      why = e.what();
    }
    const std::string line = path.string() + ": " + why;
    log::Error(line);
    errors_.push_back({line});
    return false;
  }
  return true;
}

bool SceneLoader::LoadSceneList() {
  json doc;
  if (!ReadJsonFile(root_ / "scenes.json", doc)) return false;
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    log::Error((root_ / "scenes.json").string() + ": expected {\"scenes\": [names...]}");
    return false;
  }
  sceneNames_.clear();
  for (const json& n : doc["scenes"])
    if (n.is_string()) sceneNames_.push_back(n.get<std::string>());
  return true;
}

int SceneLoader::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < sceneNames_.size(); ++i)
    if (sceneNames_[i] == name) return static_cast<int>(i);
  return -1;
}

std::string SceneLoader::NameAt(int index) const {
  return index >= 0 && static_cast<size_t>(index) < sceneNames_.size() ? sceneNames_[static_cast<size_t>(index)] : "";
}

void SceneLoader::AddSceneFromString(const std::string& name, const std::string& jsonText) {
  if (IndexOf(name) < 0) sceneNames_.push_back(name);
  inlineScenes_[name] = jsonText;
}

bool SceneLoader::LoadInto(World& world, std::string_view name) {
  if (&world != &world_) return false;
  if (auto it = inlineScenes_.find(std::string(name)); it != inlineScenes_.end()) {
    LoadFromString(it->second, it->first);
    return true;
  }
  json doc;
  const std::filesystem::path path = root_ / "scenes" / (std::string(name) + ".json");
  if (!ReadJsonFile(path, doc)) return false;
  BuildScene(doc, path.string(), true);
  return true;
}

std::vector<GameObject*> SceneLoader::LoadFromString(const std::string& jsonText, const std::string& label) {
  json doc = json::parse(jsonText, nullptr, false);
  if (doc.is_discarded()) {
    const std::string line = label + ": malformed JSON";
    log::Error(line);
    errors_.push_back({line});
    return {};
  }
  return BuildScene(doc, label, true);
}

std::vector<GameObject*> SceneLoader::BuildScene(const json& doc, const std::string& label, bool activate) {
  FileContext ctx(*this, label, false);
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    ctx.Error("expected {\"objects\": [...]}");
    return {};
  }
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "objects") ctx.Error("unknown key '" + it.key() + "'");
  for (const json& entry : doc["objects"])
    if (GameObject* o = BuildObject(entry, nullptr, false, ctx)) ctx.AddRoot(o);
  ctx.ResolveReferences();
  // Every object of the scene exists and is wired before the first Awake runs.
  if (activate)
    for (GameObject* r : ctx.roots())
      if (!r->IsDestroyRequested()) world_.Activate(r);
  return ctx.roots();
}

GameObject* SceneLoader::Template(World& world, std::string_view name) {
  if (&world != &world_) return nullptr;
  const std::string key(name);
  if (auto it = templates_.find(key); it != templates_.end()) return it->second;
  for (const std::string& t : loadingTemplates_)
    if (t == key) {
      const std::string line = "template '" + key + "' refers to itself";
      log::Error(line);
      errors_.push_back({line});
      return nullptr;
    }
  const std::filesystem::path path = root_ / "templates" / (key + ".json");
  json doc;
  if (!std::filesystem::exists(path)) return nullptr;
  if (!ReadJsonFile(path, doc)) {
    templates_[key] = nullptr;  // report a broken file once
    return nullptr;
  }
  return BuildTemplate(key, doc, path.string());
}

GameObject* SceneLoader::AddTemplateFromString(const std::string& name, const std::string& jsonText) {
  json doc = json::parse(jsonText, nullptr, false);
  if (doc.is_discarded()) {
    const std::string line = name + ": malformed JSON";
    log::Error(line);
    errors_.push_back({line});
    return nullptr;
  }
  return BuildTemplate(name, doc, name);
}

GameObject* SceneLoader::BuildTemplate(const std::string& name, const json& doc, const std::string& label) {
  FileContext ctx(*this, label, true);
  if (!doc.is_object() || !doc.contains("object") || !doc["object"].is_object()) {
    ctx.Error("expected {\"object\": {...}}");
    templates_[name] = nullptr;
    return nullptr;
  }
  loadingTemplates_.push_back(name);
  GameObject* root = BuildObject(doc["object"], nullptr, true, ctx);
  if (root) ctx.AddRoot(root);
  ctx.ResolveReferences();
  loadingTemplates_.pop_back();
  templates_[name] = root;
  return root;
}

void SceneLoader::ApplyObjectFields(const json& entry, GameObject& o, FileContext& ctx, bool isTemplateInstance) {
  static const char* const kKeys[] = {"name", "tag", "layer", "active", "position", "rotation",
                                      "scale", "components", "children", "template", "persistent"};
  for (auto it = entry.begin(); it != entry.end(); ++it) {
    const std::string& key = it.key();
    const json& v = it.value();
    bool known = false;
    for (const char* k : kKeys) known = known || key == k;
    if (!known) {
      ctx.Error("unknown key '" + key + "'");
      continue;
    }
    ctx.PushField(key);
    if (key == "name") {
      if (v.is_string()) o.SetName(v.get<std::string>());
      else ctx.Error("expected a text");
    } else if (key == "tag") {
      if (v.is_string()) o.SetTag(v.get<std::string>());
      else ctx.Error("expected a text");
    } else if (key == "layer") {
      if (v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() < 32) o.SetLayer(v.get<int>());
      else ctx.Error("expected a layer number 0..31");
    } else if (key == "active") {
      if (v.is_boolean()) o.SetActive(v.get<bool>());
      else ctx.Error("expected true or false");
    } else if (key == "persistent") {
      if (v.is_boolean()) {
        if (v.get<bool>()) o.world().DontDestroyOnLoad(&o);
      } else {
        ctx.Error("expected true or false");
      }
    } else if (key == "position" || key == "rotation" || key == "scale") {
      Vec3 value;
      Codec<Vec3> codec;
      const size_t errorsBefore = errors_.size();
      codec.Read(v, value, ctx);
      if (errors_.size() == errorsBefore) {
        if (key == "position") o.transform().SetLocalPosition(value);
        else if (key == "rotation") o.transform().SetLocalEulerAngles(value);
        else o.transform().SetLocalScale(value);
      }
    }
    (void)isTemplateInstance;
    ctx.PopField();
  }
}

void SceneLoader::ApplyComponents(const json& list, GameObject& o, bool addOnly, FileContext& ctx) {
  if (!list.is_array()) {
    ctx.Error("'components' must be a list");
    return;
  }
  const std::string objectPath = o.Path();
  for (const json& entry : list) {
    ctx.SetLocation(objectPath, "");
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
      ctx.Error("a component needs {\"type\": \"ClassName\", ...}");
      continue;
    }
    const std::string typeName = entry["type"].get<std::string>();
    ctx.SetLocation(objectPath, typeName);
    const TypeInfo* type = TypeRegistry::Get().Find(typeName);
    if (!type) {
      ctx.Error("unknown component class");
      continue;
    }
    if (!type->create) {
      ctx.Error("the class is abstract");
      continue;
    }
    // On a template instance an entry first overrides the copy's component of that class.
    Component* c = addOnly ? nullptr : o.GetComponent(*type);
    if (!c || &c->Type() != type) c = o.world().NewComponentForLoader(o, *type);
    json fields = json::object();
    for (auto it = entry.begin(); it != entry.end(); ++it) {
      if (it.key() == "type") continue;
      if (it.key() == "enabled") {
        if (it.value().is_boolean()) c->SetEnabled(it.value().get<bool>());
        else ctx.Error("'enabled' expects true or false");
        continue;
      }
      fields[it.key()] = it.value();
    }
    ReadFields(type->FieldLayers(), fields, c, ctx);
  }
  ctx.SetLocation(objectPath, "");
}

GameObject* SceneLoader::BuildObject(const json& entry, GameObject* parent, bool prototype, FileContext& ctx) {
  if (!entry.is_object()) {
    ctx.Error("an object must be a JSON object");
    return nullptr;
  }
  const std::string name = entry.contains("name") && entry["name"].is_string() ? entry["name"].get<std::string>() : "Object";
  ctx.SetLocation(parent ? parent->Path() + "/" + name : name, "");

  GameObject* o = nullptr;
  const bool isInstance = entry.contains("template");
  if (isInstance) {
    if (!entry["template"].is_string()) {
      ctx.Error("'template' must be a template name");
      return nullptr;
    }
    GameObject* proto = ctx.ResolveTemplate(entry["template"].get<std::string>());
    if (!proto) return nullptr;
    o = prototype ? world_.ClonePrototype(*proto, parent) : world_.InstantiateDormant(*proto, parent);
    if (!o) return nullptr;
  } else {
    o = prototype ? world_.CreatePrototype(name, parent) : world_.CreateDormant(name, parent);
  }
  ApplyObjectFields(entry, *o, ctx, isInstance);
  ctx.SetLocation(o->Path(), "");
  if (entry.contains("components")) ApplyComponents(entry["components"], *o, !isInstance, ctx);
  if (entry.contains("children")) {
    if (!entry["children"].is_array()) {
      ctx.Error("'children' must be a list");
    } else {
      for (const json& child : entry["children"]) BuildObject(child, o, prototype, ctx);
    }
  }
  return o;
}

int SceneLoader::CheckAll() {
  const size_t before = errors_.size();
  if (!LoadSceneList()) return static_cast<int>(errors_.size() - before) + (errors_.size() == before ? 1 : 0);
  for (const std::string& name : sceneNames_) {
    json doc;
    const std::filesystem::path path = root_ / "scenes" / (name + ".json");
    if (!ReadJsonFile(path, doc)) continue;
    // Objects are built and wired but never activated, so no game code runs.
    for (GameObject* r : BuildScene(doc, path.string(), false)) world_.DestroyImmediate(r);
  }
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(root_ / "templates", ec)) {
    if (entry.path().extension() != ".json") continue;
    Template(world_, entry.path().stem().string());
  }
  return static_cast<int>(errors_.size() - before);
}

}  // namespace tf
