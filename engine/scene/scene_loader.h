#pragma once
// Reads scene and template files (JSON in content/) into a world. A scene file holds root objects;
// a template file holds one object tree that is loaded once as a prototype and copied on
// instantiation. Every problem in a file becomes one error line naming the file, the object path,
// the component and the field; the loader skips what is broken and never crashes. What one file
// may hold is bounded by engine/core/content_limits.h, so no file can exhaust the stack, the
// memory or the time of a load.

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/world.h"

namespace tf {

/// One problem found in a content file.
struct ContentError {
  std::string text;  // "file: object: component: field: message"
};

class SceneLoader final : public SceneSource {
 public:
  /// `contentRoot` holds scenes.json, scenes/ and templates/.
  SceneLoader(World& world, std::filesystem::path contentRoot);
  ~SceneLoader() override;

  /// Reads the scene list (scenes.json); false (logged) when missing or malformed. Entries that
  /// are not plain names are reported and left out.
  bool LoadSceneList();
  const std::vector<std::string>& sceneNames() const { return sceneNames_; }
  const std::filesystem::path& contentRoot() const { return root_; }

  // SceneSource
  bool LoadInto(World& world, std::string_view name) override;
  int IndexOf(std::string_view name) const override;
  std::string NameAt(int index) const override;
  GameObject* Template(World& world, std::string_view name) override;

  /// Builds the objects of a scene given as JSON text and activates them; `label` names it in
  /// error lines. Returns the roots, or nothing when the text is not a scene.
  std::vector<GameObject*> LoadFromString(const std::string& jsonText, const std::string& label);
  /// Adds a scene given as JSON text to the end of the scene list (tests and generated content).
  void AddSceneFromString(const std::string& name, const std::string& jsonText);
  /// Lists scenes/NAME.json after the scenes of scenes.json, which leaves it out (the engine's own
  /// demos); it stays listed when the list is read again, so CheckAll covers it too.
  void AddUnlistedScene(const std::string& name);
  /// Registers a template from JSON text under `name` (tests and generated content).
  GameObject* AddTemplateFromString(const std::string& name, const std::string& jsonText);

  /// Errors of every load so far (each was also logged).
  const std::vector<ContentError>& errors() const { return errors_; }
  void ClearErrors() { errors_.clear(); }

  /// Loads every scene in the list and every template without activating anything; returns the
  /// number of errors (each logged).
  int CheckAll();

 private:
  class FileContext;
  /// Levels and objects of a loaded template, checked where an instance is placed.
  struct TreeSize {
    int levels = 0;
    size_t objects = 0;
    size_t components = 0;
  };
  void Report(std::string line);
  bool ReadJsonFile(const std::filesystem::path& path, nlohmann::json& out);
  bool ParseJson(const std::string& text, const std::string& label, nlohmann::json& out);
  std::filesystem::path SceneFile(std::string_view name) const;
  std::vector<GameObject*> BuildScene(const nlohmann::json& doc, const std::string& label, bool activate);
  GameObject* BuildTemplate(const std::string& name, const nlohmann::json& doc, const std::string& label);
  GameObject* BuildObject(const nlohmann::json& entry, GameObject* parent, int level, bool prototype, FileContext& ctx);
  void BuildChildren(const nlohmann::json& entry, GameObject& object, int level, bool prototype, FileContext& ctx);
  void ApplyComponents(const nlohmann::json& list, GameObject& object, bool addOnly, FileContext& ctx);
  void ApplyObjectFields(const nlohmann::json& entry, GameObject& object, FileContext& ctx);

  World& world_;
  std::filesystem::path root_;
  std::vector<std::string> sceneNames_;
  std::vector<std::string> unlistedScenes_;  // appended to the list on every read
  std::unordered_map<std::string, GameObject*> templates_;  // null: the file is broken
  std::unordered_map<std::string, TreeSize> templateSizes_;
  std::unordered_map<std::string, std::string> inlineScenes_;
  std::vector<std::string> loadingTemplates_;  // to report cycles instead of recursing forever
  std::vector<ContentError> errors_;
};

/// Whether `name` may name a scene or template file: a plain file name without its ".json", so
/// that no name reaches outside scenes/ or templates/: 1 to 128 bytes, no '/', '\\' or ':', no
/// NUL or other control character, and no leading '.' (so neither "." nor "..").
bool IsPlainContentName(std::string_view name);

/// The content folder: TIDEFANG_CONTENT_DIR; else, for an installed program, the content folder
/// at its place relative to the executable (when it holds scenes); else the source tree's, as
/// configured at build time.
std::filesystem::path DefaultContentRoot();
/// The installed content folder beside the executable, or empty when there is none.
std::filesystem::path InstalledContentRoot();

}  // namespace tf
