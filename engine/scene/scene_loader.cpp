/*
 * Builds objects from scene and template JSON found under a content root. Text passes through
 * ParseJson, then BuildScene or BuildTemplate sets up a FileContext and BuildObject descends the
 * tree. References are queued in the context during that descent and resolved once the whole file
 * is built; only then does BuildScene wake the roots. Templates are built once into prototypes and
 * cached by name, with null for a broken one, and instances are copies of them. Problems end in
 * Report, which logs them and adds them to errors_.
 */
#include "engine/scene/scene_loader.h"


#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/assert.h"
#include "engine/core/content_limits.h"
#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/scene/field_codec.h"

#ifndef TIDEFANG_CONTENT_DIR
#define TIDEFANG_CONTENT_DIR "content"
#endif

namespace tf {

using nlohmann::json;

namespace limits = content_limits;

// Looks for content at a fixed place relative to the running program, found through the Linux link
// /proc/self/exe, and accepts it only if it holds a scenes folder. An empty path means that none
// was found or that the build did not define TIDEFANG_INSTALLED_CONTENT.
std::filesystem::path InstalledContentRoot() {
#ifdef TIDEFANG_INSTALLED_CONTENT
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  std::filesystem::path root = (exe.parent_path() / TIDEFANG_INSTALLED_CONTENT).lexically_normal();
  if (std::filesystem::is_directory(root / "scenes", ec)) return root;
#endif
  return {};
}

std::filesystem::path DefaultContentRoot() {
  if (const char* env = std::getenv("TIDEFANG_CONTENT_DIR"); env && *env) return env;
  // An installed program finds its content beside it; one run from its build folder has none
  // there and uses the source tree's.
  static const std::filesystem::path installed = InstalledContentRoot();
  if (!installed.empty()) return installed;
  return TIDEFANG_CONTENT_DIR;
}

// Decides whether a name may become a file name inside a content folder. Refusing separators and
// ':' keeps it to a single path part, and refusing a leading dot rules out "." and "..". The
// control characters refused include NUL, which would end the path early in a system call.
bool IsPlainContentName(std::string_view name) {
  constexpr size_t kMaxNameBytes = 128;
  if (name.empty() || name.size() > kMaxNameBytes || name.front() == '.') return false;
  for (const char c : name)
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

namespace {

// Keeps both ends of a long location (the root and the object the line is about).
std::string ShortenMiddle(std::string_view text, size_t maxChars) {
  if (text.size() <= maxChars) return ShortText(text, maxChars);
  // A third of the room goes to the start and the rest to the end: for 240 that is 80 and 160
  // bytes, with the "..." between them on top.
  const size_t head = maxChars / 3;
  size_t tailStart = text.size() - (maxChars - head);
  while (tailStart < text.size() && (static_cast<unsigned char>(text[tailStart]) & 0xC0) == 0x80) ++tailStart;
  return ShortText(text.substr(0, head), head) + "..." + ShortText(text.substr(tailStart), maxChars);
}

// Where the JSON text nests deeper than `limit` lists and objects, if it does. The parser would
// follow any depth, and the tree it builds costs memory per level.
std::optional<size_t> FindTooDeep(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the character after a backslash, so that an escaped quote does not end the string.
      // Without tracking strings, a bracket inside a text would count as a level.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With a limit of 2, the text [[[ is stopped at offset 2.
      if (++depth > limit) return i;
    } else if (c == ']' || c == '}') {
      --depth;  // unbalanced text is the parser's to report
    }
  }
  return std::nullopt;
}

std::string LineAndColumn(std::string_view text, size_t offset) {
  size_t line = 1, lineStart = 0;
  for (size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') ++line, lineStart = i + 1;
  return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}


}  // namespace

// --- Per-file context: error locations and deferred references --------------------------------

class SceneLoader::FileContext final : public LoadContext {
 public:
  FileContext(SceneLoader& loader, std::string file, bool templateFile)
      : loader_(loader), file_(std::move(file)), templateFile_(templateFile) {}
  // Sums up what Error held back once the file is done. It calls Report directly, because Error
  // would drop this line too.
  ~FileContext() override {
    if (errorCount_ > limits::kMaxErrorsPerFile)
      loader_.Report(file_ + ": " + std::to_string(errorCount_ - limits::kMaxErrorsPerFile) + " more errors not shown");
  }
  FileContext(const FileContext&) = delete;
  FileContext& operator=(const FileContext&) = delete;

  // Joins file, object path, component and field, leaving out the empty ones, as in "file:
  // Dock/Crane: Motor: speed: message". The parts that come from content are shortened, since
  // names there can be of great length.
  void Error(std::string_view message) override {
    // A file with a million bad keys must not write a million lines.
    if (++errorCount_ > limits::kMaxErrorsPerFile) return;
    std::string line = file_;
    if (!objectPath_.empty()) line += ": " + ShortenMiddle(objectPath_, 240);
    if (!component_.empty()) line += ": " + ShortText(component_, limits::kQuotedChars);
    if (!FieldPath().empty()) line += ": " + ShortenMiddle(FieldPath(), 120);
    line += ": ";
    line += ShortenMiddle(message, 400);
    loader_.Report(std::move(line));
  }

  // Copies the current location along with the slot, because a missing target is noticed only
  // after these paths have moved on. A null type marks an object reference.
  void DeferObject(ObjectRef* slot, std::string path) override {
    deferred_.push_back({slot, nullptr, std::move(path), nullptr, objectPath_, component_, FieldPath()});
  }

  void DeferComponent(void* slot, const TypeInfo& type, std::string path,
                      void (*assign)(void*, Component*)) override {
    deferred_.push_back({slot, &type, std::move(path), assign, objectPath_, component_, FieldPath()});
  }

  GameObject* ResolveTemplate(std::string_view name) override {
    if (!IsPlainContentName(name)) {
      Error("'" + ShortText(name, limits::kQuotedChars) + "' is not a plain template name (no folders, \"..\", '\\' or NUL)");
      return nullptr;
    }
    const std::string key(name);
    const auto& loading = loader_.loadingTemplates_;
    // Stops a template that includes itself, directly or through others, before the loading
    // recurses without end. For a that includes b that includes a, the chain reads "a -> b -> a".
    if (std::find(loading.begin(), loading.end(), key) != loading.end()) {
      std::string chain;
      for (const std::string& t : loading) chain += t + " -> ";
      Error("template '" + key + "' includes itself (" + chain + key + ")");
      return nullptr;
    }
    GameObject* t = loader_.Template(loader_.world_, name);
    if (!t) Error(loader_.templates_.count(key) ? "template '" + key + "' did not load (its errors are above)"
                                                : "unknown template '" + key + "'");
    return t;
  }

  // The location of error lines: the object path grows and shrinks one level at a time, so a
  // file costs time in proportion to its size, however deep or wide.
  size_t PushObject(std::string_view name) {
    // The old length is what the caller hands back to RenameObject and PopObject. With "Dock" as
    // the path, pushing "Crane" returns 4 and gives "Dock/Crane".
    const size_t mark = objectPath_.size();
    if (mark) objectPath_ += '/';
    objectPath_ += name;
    component_.clear();
    return mark;
  }
  void RenameObject(size_t mark, std::string_view name) {
    objectPath_.resize(mark);
    PushObject(name);
  }
  void PopObject(size_t mark) {
    objectPath_.resize(mark);
    component_.clear();
  }
  void SetComponent(std::string_view component) { component_ = component; }

  void AddRoot(GameObject* root) { roots_.push_back(root); }
  const std::vector<GameObject*>& roots() const { return roots_; }

  /// Counts `objects` and `components` more of this file; false (reported once) past a ceiling,
  /// after which nothing more of the file is built.
  bool Take(size_t objects, size_t components) {
    if (exhausted_) return false;
    // Tested as a whole batch, so a template copy is either counted and made in full or not made
    // at all.
    if (objectCount_ + objects <= limits::kMaxObjectsPerFile &&
        componentCount_ + components <= limits::kMaxComponentsPerFile) {
      objectCount_ += objects;
      componentCount_ += components;
      return true;
    }
    exhausted_ = true;
    const bool objectsOver = objectCount_ + objects > limits::kMaxObjectsPerFile;
    Error("more than " + std::to_string(objectsOver ? limits::kMaxObjectsPerFile : limits::kMaxComponentsPerFile) +
          (objectsOver ? " objects" : " components") +
          " in one file (template copies included); the rest of the file is not loaded");
    return false;
  }
  bool exhausted() const { return exhausted_; }

  /// Resolves every deferred reference now that all objects of the file exist.
  void ResolveReferences() {
    for (Deferred& d : deferred_) {
      // Brings back the location saved with the reference, so Error names the field that asked for
      // it rather than the end of the file.
      objectPath_ = d.objectPath;
      component_ = d.component;
      PushField(d.field);
      std::string objectPart = d.path;
      std::string typeName;
      // For "Dock/Crane#Motor" the object part is "Dock/Crane" and the class "Motor". Without a
      // '#' the class name stays empty and the field's own class decides.
      if (const size_t hash = d.path.find('#'); hash != std::string::npos) {
        objectPart = d.path.substr(0, hash);
        typeName = d.path.substr(hash + 1);
      }
      GameObject* target = FindPath(objectPart);
      if (!target) {
        Error("reference to a missing object '" + ShortText(d.path, limits::kQuotedChars) + "'");
      } else if (!d.type) {
        if (!typeName.empty()) Error("an object reference cannot name a component: '" + ShortText(d.path, limits::kQuotedChars) + "'");
        else *static_cast<ObjectRef*>(d.slot) = target;
      } else {
        // A class named in the path narrows the field's class and must derive from it, since
        // assign stores the result in a slot of that type. wanted turns null after an error, so
        // one reference gives one line.
        const TypeInfo* wanted = d.type;
        if (!typeName.empty()) {
          const TypeInfo* named = TypeRegistry::Get().Find(typeName);
          if (!named) wanted = nullptr, Error("unknown component class '" + ShortText(typeName, limits::kQuotedChars) + "'");
          else if (!named->IsA(*d.type)) wanted = nullptr, Error("'" + typeName + "' is not a " + d.type->name);
          else wanted = named;
        }
        if (wanted) {
          if (Component* c = target->GetComponent(*wanted)) d.assign(d.slot, c);
          else Error("object '" + ShortText(objectPart, limits::kQuotedChars) + "' has no " + wanted->name);
        }
      }
      PopField();
    }
    deferred_.clear();
    objectPath_.clear();
    component_.clear();
  }

 private:
  struct Deferred {
    // Points into an object built from this file and is not owned; it must stay at its address
    // until ResolveReferences has run.
    void* slot;
    const TypeInfo* type;
    std::string path;
    void (*assign)(void*, Component*);
    std::string objectPath, component, field;
  };

  GameObject* FindPath(std::string path) const {
    // Paths in a template start below its single root: "." is the root itself, and "./Arm/Hand"
    // and "Arm/Hand" mean the same object.
    if (templateFile_) {
      if (roots_.empty()) return nullptr;
      if (path == ".") return roots_.front();
      if (path.rfind("./", 0) == 0) path.erase(0, 2);
      return roots_.front()->transform().Find(path);
    }
    const size_t slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    // Several roots may share a name, so a root that lacks the rest of the path does not end the
    // search; the first full match in file order is taken.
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
  size_t errorCount_ = 0;
  size_t objectCount_ = 0;
  size_t componentCount_ = 0;
  bool exhausted_ = false;
};

// --- Loader ------------------------------------------------------------------------------------

SceneLoader::SceneLoader(World& world, std::filesystem::path contentRoot)
    : world_(world), root_(std::move(contentRoot)) {}

SceneLoader::~SceneLoader() = default;

void SceneLoader::Report(std::string line) {
  log::Error(line);
  errors_.push_back({std::move(line)});
}

bool SceneLoader::ReadJsonFile(const std::filesystem::path& path, json& out) {
  // Regular files only, so a FIFO, a device or a folder in a file's place is an error, not a hang.
  std::string why;
  const std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(path, &why, limits::kMaxFileBytes);
  if (!bytes) {
    Report(why);  // names the file
    return false;
  }
  return ParseJson(std::string(bytes->begin(), bytes->end()), path.string(), out);
}

bool SceneLoader::ParseJson(const std::string& text, const std::string& label, json& out) {
  if (const auto at = FindTooDeep(text, limits::kMaxJsonDepth)) {
    Report(label + ": " + LineAndColumn(text, *at) + ": nested deeper than " + std::to_string(limits::kMaxJsonDepth) +
           " levels of lists and objects");
    return false;
  }
  out = json::parse(text, nullptr, false);
  if (!out.is_discarded()) return true;
  // Parse again with exceptions only to get the position for the error line.
  std::string why = "malformed JSON";
  try {
    json ignored = json::parse(text);
  } catch (const json::exception& e) {  // a parse error, or a number too big for a double
    why += ": " + ShortText(e.what(), 200);  // it quotes the token it stopped at, which may be huge
  }
  Report(label + ": " + why);
  return false;
}

std::filesystem::path SceneLoader::SceneFile(std::string_view name) const {
  return root_ / "scenes" / (std::string(name) + ".json");
}

// Replaces the scene names with those of scenes.json. The old list stays when the document as a
// whole is unusable. A single bad entry is reported and left out while the result is still true,
// so the scenes after it move down one index.
bool SceneLoader::LoadSceneList() {
  const std::filesystem::path path = root_ / "scenes.json";
  json doc;
  if (!ReadJsonFile(path, doc)) return false;
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    Report(path.string() + ": expected {\"scenes\": [names...]}");
    return false;
  }
  const json& list = doc["scenes"];
  if (list.size() > limits::kMaxListLength) {
    Report(path.string() + ": scenes: " + std::to_string(list.size()) + " names, more than " +
           std::to_string(limits::kMaxListLength));
    return false;
  }
  sceneNames_.clear();
  for (size_t i = 0; i < list.size(); ++i) {
    const json& n = list[i];
    const std::string where = path.string() + ": scenes[" + std::to_string(i) + "]: ";
    if (!n.is_string()) Report(where + "expected a scene name (a text), found " + QuoteValue(n));
    else if (!IsPlainContentName(n.get_ref<const std::string&>()))
      Report(where + "'" + ShortText(n.get_ref<const std::string&>(), limits::kQuotedChars) +
             "' is not a plain scene name (no folders, \"..\", '\\' or NUL)");
    else sceneNames_.push_back(n.get<std::string>());
  }
  // The clear above also dropped scenes added from code, so these are put back behind the listed
  // ones.
  for (const std::string& name : unlistedScenes_)
    if (IndexOf(name) < 0) sceneNames_.push_back(name);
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

void SceneLoader::AddUnlistedScene(const std::string& name) {
  // Names come from code, not from files, so a bad one is a programmer error.
  TF_ASSERT(IsPlainContentName(name), "unlisted scene '" + name + "' is not a plain scene name");
  // Remembered in its own list so that a later LoadSceneList, which rebuilds sceneNames_, can add
  // it again.
  if (std::find(unlistedScenes_.begin(), unlistedScenes_.end(), name) == unlistedScenes_.end())
    unlistedScenes_.push_back(name);
  if (IndexOf(name) < 0) sceneNames_.push_back(name);
}

void SceneLoader::AddSceneFromString(const std::string& name, const std::string& jsonText) {
  if (IndexOf(name) < 0) sceneNames_.push_back(name);
  inlineScenes_[name] = jsonText;
}

bool SceneLoader::LoadInto(World& world, std::string_view name) {
  if (&world != &world_) return false;
  // Text given in code goes before a file of the same name. It also goes before the name check,
  // because no path is made from it here.
  if (auto it = inlineScenes_.find(std::string(name)); it != inlineScenes_.end()) {
    LoadFromString(it->second, it->first);
    return true;
  }
  if (!IsPlainContentName(name)) {
    Report("scene '" + ShortText(name, limits::kQuotedChars) + "': not a plain scene name");
    return false;
  }
  json doc;
  const std::filesystem::path path = SceneFile(name);
  if (!ReadJsonFile(path, doc)) return false;
  BuildScene(doc, path.string(), true);
  return true;
}

std::vector<GameObject*> SceneLoader::LoadFromString(const std::string& jsonText, const std::string& label) {
  json doc;
  if (!ParseJson(jsonText, label, doc)) return {};
  return BuildScene(doc, label, true);
}

// Checks the shape of the document, builds the roots, connects references and, if activate is set,
// wakes the roots. A root that cannot be built is left out and the others are kept; unknown
// top-level keys are reported without stopping the load.
std::vector<GameObject*> SceneLoader::BuildScene(const json& doc, const std::string& label, bool activate) {
  FileContext ctx(*this, label, false);
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    ctx.Error("expected {\"objects\": [...]}");
    return {};
  }
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "objects") ctx.Error("unknown key '" + ShortText(it.key(), limits::kQuotedChars) + "'");
  const json& objects = doc["objects"];
  if (objects.size() > limits::kMaxChildren) {
    ctx.Error("objects: " + std::to_string(objects.size()) + " root objects, more than " +
              std::to_string(limits::kMaxChildren) + "; none is loaded");
    return {};
  }
  for (const json& entry : objects)
    if (GameObject* o = BuildObject(entry, nullptr, 1, false, ctx)) ctx.AddRoot(o);
  // Must follow the loop above, since a reference may name an object further down the file or
  // under another root.
  ctx.ResolveReferences();
  // Every object of the scene exists and is wired before the first Awake runs.
  if (activate)
    for (GameObject* r : ctx.roots())
      if (!r->IsDestroyRequested()) world_.Activate(r);
  return ctx.roots();
}

// Returns the cached prototype or loads it from its file. A missing file gives null without an
// error or a cache entry, so the caller words the message and a file that appears later is found.
GameObject* SceneLoader::Template(World& world, std::string_view name) {
  if (&world != &world_) return nullptr;
  const std::string key(name);
  if (auto it = templates_.find(key); it != templates_.end()) return it->second;
  if (!IsPlainContentName(name)) {
    Report("template '" + ShortText(name, limits::kQuotedChars) + "': not a plain template name");
    return nullptr;
  }
  const std::filesystem::path path = root_ / "templates" / (key + ".json");
  if (std::find(loadingTemplates_.begin(), loadingTemplates_.end(), key) != loadingTemplates_.end()) {
    Report(path.string() + ": template '" + key + "' includes itself");
    return nullptr;
  }
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return nullptr;
  json doc;
  if (!ReadJsonFile(path, doc)) {
    templates_[key] = nullptr;  // report a broken file once
    return nullptr;
  }
  return BuildTemplate(key, doc, path.string());
}

GameObject* SceneLoader::AddTemplateFromString(const std::string& name, const std::string& jsonText) {
  json doc;
  if (!ParseJson(jsonText, name, doc)) return nullptr;
  return BuildTemplate(name, doc, name);
}

GameObject* SceneLoader::BuildTemplate(const std::string& name, const json& doc, const std::string& label) {
  FileContext ctx(*this, label, true);
  if (!doc.is_object() || !doc.contains("object") || !doc["object"].is_object()) {
    ctx.Error("expected {\"object\": {...}}");
    templates_[name] = nullptr;
    return nullptr;
  }
  // The name stays listed while its objects and references are being built, so a nested request
  // for it is seen as a loop. No return may come between this and pop_back, or the name would stay
  // listed and later loads of it would be refused.
  loadingTemplates_.push_back(name);
  GameObject* root = BuildObject(doc["object"], nullptr, 1, true, ctx);
  if (root) ctx.AddRoot(root);
  ctx.ResolveReferences();
  loadingTemplates_.pop_back();
  templates_[name] = root;
  if (root) {
    // Measured once, so each instance is checked against the ceilings without a walk.
    TreeSize size;
    // An explicit stack takes the place of recursion. The root counts as level 1, so a root with a
    // child and a grandchild gives 3 objects and 3 levels.
    std::vector<std::pair<const GameObject*, int>> stack{{root, 1}};
    while (!stack.empty()) {
      // Copied rather than bound by reference, because pop_back destroys the entry.
      const auto [o, level] = stack.back();
      stack.pop_back();
      ++size.objects;
      size.components += o->components().size();
      size.levels = std::max(size.levels, level);
      for (int i = 0; i < o->transform().ChildCount(); ++i) stack.push_back({o->transform().GetChild(i), level + 1});
    }
    templateSizes_[name] = size;
  }
  return root;
}

// Applies the keys that describe the object itself; "template", "components" and "children" are
// listed only so that they are not reported as unknown, as BuildObject deals with them. Keys come
// in the sorted order of the JSON library's map, not in file order.
void SceneLoader::ApplyObjectFields(const json& entry, GameObject& o, FileContext& ctx) {
  static const char* const kKeys[] = {"name", "tag", "layer", "active", "position", "rotation",
                                      "scale", "components", "children", "template", "persistent"};
  for (auto it = entry.begin(); it != entry.end(); ++it) {
    const std::string& key = it.key();
    const json& v = it.value();
    bool known = false;
    for (const char* k : kKeys) known = known || key == k;
    if (!known) {
      ctx.Error("unknown key '" + ShortText(key, limits::kQuotedChars) + "'");
      continue;
    }
    ctx.PushField(key);
    const size_t errorsBefore = errors_.size();
    if (key == "name") {
      if (v.is_string()) o.SetName(v.get<std::string>());
      else ctx.Error("expected a text");
    } else if (key == "tag") {
      if (v.is_string()) o.SetTag(v.get<std::string>());
      else ctx.Error("expected a text");
    } else if (key == "layer") {
      int layer = 0;
      // Only integers count, so 3.0 is refused. FitsWhole runs before the comparisons, as
      // 4294967297 cast straight to int would become 1 and pass.
      if (v.is_number_integer() && detail::FitsWhole(v, layer) && layer >= 0 && layer < 32) o.SetLayer(layer);
      else ctx.Error("expected a layer number 0..31, found " + QuoteValue(v));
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
      ReadValue(v, value, ctx);
      if (errors_.size() == errorsBefore) {
        if (key == "position") o.transform().SetLocalPosition(value);
        else if (key == "rotation") o.transform().SetLocalEulerAngles(value);
        else o.transform().SetLocalScale(value);
      }
    }
    ctx.PopField();
  }
}

// Adds or overrides components from the list. A new object gets one component per valid entry,
// even for repeated classes, whereas on a template instance (addOnly false) an entry changes the
// copy's component when there is one. Bad entries are skipped and the rest are still read.
void SceneLoader::ApplyComponents(const json& list, GameObject& o, bool addOnly, FileContext& ctx) {
  if (!list.is_array()) {
    ctx.Error("'components' must be a list");
    return;
  }
  if (list.size() > limits::kMaxComponents) {
    ctx.Error("components: " + std::to_string(list.size()) + " components, more than " +
              std::to_string(limits::kMaxComponents) + "; none is added");
    return;
  }
  for (const json& entry : list) {
    if (!ctx.Take(0, 1)) return;
    ctx.SetComponent({});
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
      ctx.Error("a component needs {\"type\": \"ClassName\", ...}");
      continue;
    }
    const std::string& typeName = entry["type"].get_ref<const std::string&>();
    ctx.SetComponent(typeName);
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
    // Only an exact class match is reused: a component of a derived class is left alone and a new
    // one is added beside it.
    if (!c || &c->Type() != type) c = o.world().NewComponentForLoader(o, *type);
    if (auto enabled = entry.find("enabled"); enabled != entry.end()) {
      if (enabled->is_boolean()) c->SetEnabled(enabled->get<bool>());
      else ctx.Error("'enabled' expects true or false");
    }
    // Read in place: copying the entry would copy (recursively) whatever it holds.
    ReadFields(type->FieldLayers(), entry, c, ctx, {"type", "enabled"});
  }
  ctx.SetComponent({});
}

// Builds one entry and what lies below it, or returns null with the whole subtree left out. The
// object is created or copied from its template first, then its own fields are set, then its
// components and last its children, so the entry's values override the template's. level is 1 for
// a root, and prototype chooses between template objects and dormant scene objects.
GameObject* SceneLoader::BuildObject(const json& entry, GameObject* parent, int level, bool prototype, FileContext& ctx) {
  if (ctx.exhausted()) return nullptr;
  if (!entry.is_object()) {
    ctx.Error("an object must be a JSON object, found " + QuoteValue(entry));
    return nullptr;
  }
  const auto nameIt = entry.find("name");
  const std::string_view name =
      nameIt != entry.end() && nameIt->is_string() ? std::string_view(nameIt->get_ref<const std::string&>()) : "Object";
  const size_t mark = ctx.PushObject(name);

  GameObject* o = nullptr;
  const auto templateIt = entry.find("template");
  const bool isInstance = templateIt != entry.end();
  if (isInstance) {
    GameObject* proto = nullptr;
    ctx.PushField("template");
    if (!templateIt->is_string()) ctx.Error("expected a template name, found " + QuoteValue(*templateIt));
    else proto = ctx.ResolveTemplate(templateIt->get_ref<const std::string&>());
    const TreeSize size = proto ? templateSizes_[templateIt->get<std::string>()] : TreeSize{};
    // The copy's root takes the present level itself, hence the minus 1: a template of 4 levels
    // placed at level 3 reaches level 3 - 1 + 4 = 6.
    if (proto && level - 1 + size.levels > limits::kMaxObjectDepth) {
      ctx.Error("the template's " + std::to_string(size.levels) + " levels placed at level " + std::to_string(level) +
                " go deeper than " + std::to_string(limits::kMaxObjectDepth) + " levels");
      proto = nullptr;
    }
    ctx.PopField();
    // The whole copy is counted before it is made, so a small file cannot grow past the ceilings
    // by repeating a large template.
    if (proto && ctx.Take(size.objects, size.components))
      o = prototype ? world_.ClonePrototype(*proto, parent) : world_.InstantiateDormant(*proto, parent);
  } else if (ctx.Take(1, 0)) {
    o = prototype ? world_.CreatePrototype(std::string(name), parent) : world_.CreateDormant(std::string(name), parent);
  }
  if (!o) {
    ctx.PopObject(mark);
    return nullptr;
  }
  ApplyObjectFields(entry, *o, ctx);
  ctx.RenameObject(mark, o->name());  // an instance without a "name" keeps its template's
  if (auto components = entry.find("components"); components != entry.end())
    ApplyComponents(*components, *o, !isInstance, ctx);
  BuildChildren(entry, *o, level, prototype, ctx);
  ctx.PopObject(mark);
  return o;
}

// Builds each child one level deeper; a child that fails does not stop its siblings. On a template
// instance these children are added to those the template brought.
void SceneLoader::BuildChildren(const json& entry, GameObject& o, int level, bool prototype, FileContext& ctx) {
  const auto children = entry.find("children");
  if (children == entry.end()) return;
  ctx.PushField("children");
  if (!children->is_array()) {
    ctx.Error("'children' must be a list");
  } else if (children->size() > limits::kMaxChildren) {
    ctx.Error(std::to_string(children->size()) + " children, more than " + std::to_string(limits::kMaxChildren) +
              "; none is loaded");
  } else if (!children->empty() && level >= limits::kMaxObjectDepth) {
    // The loader and the world walk trees recursively; this keeps their stack small.
    ctx.Error("objects nested deeper than " + std::to_string(limits::kMaxObjectDepth) + " levels are not loaded");
  } else {
    // Popped before descending, because children show up in the object path and "children" would
    // otherwise stay in front of their field paths.
    ctx.PopField();
    for (const json& child : *children) BuildObject(child, &o, level + 1, prototype, ctx);
    return;
  }
  ctx.PopField();
}

// Tries the listed scenes and the template files and returns how many errors that added; errors_
// keeps the earlier ones, hence the difference. Scene roots are destroyed at once, while
// prototypes stay cached.
int SceneLoader::CheckAll() {
  const size_t before = errors_.size();
  if (!LoadSceneList()) return static_cast<int>(errors_.size() - before);
  for (const std::string& name : sceneNames_) {
    json doc;
    const std::filesystem::path path = SceneFile(name);
    if (!ReadJsonFile(path, doc)) continue;
    // Objects are built and wired but never activated, so no game code runs.
    for (GameObject* r : BuildScene(doc, path.string(), false)) world_.DestroyImmediate(r);
  }
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(root_ / "templates", ec)) {
    if (entry.path().extension() != ".json") continue;
    // Templates the scenes already used come from the cache, so their errors are not counted
    // twice.
    Template(world_, entry.path().stem().string());
  }
  return static_cast<int>(errors_.size() - before);
}

}  // namespace tf
