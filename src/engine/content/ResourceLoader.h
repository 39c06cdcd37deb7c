#pragma once
// Finds content by resource name. Folders given with --content come first, then the built-in
// content: PREFIX/share/kapitel for an installed program (found from the program's own place),
// else content/ and the assets generated from it at build time (docs/install.md).
//
//   "CSV/Kapitel00"     csv/Kapitel00.csv           story scripts
//   "UI/weiter/Normal"  ui/weiter/Normal.json       object templates
//   "fx/click"          fx/click.wav or .ogg        sounds (generated ones under assets/fx)
//   "ui/knopf"          sprites/ui/knopf.png        sprites (rendered from SVG under assets/sprites);
//                       sprites/ui/import.json      optional: pixels per unit and pivot of that folder's sprites
//   scene "Interpreter" scenes/Interpreter.json

#include "engine/scene/fwd.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kap {

class ResourceLoader {
public:
    ResourceLoader();
    // Search order: extra folders in the order given, then the built-in ones.
    void SetContentFolders(std::vector<std::filesystem::path> extraFolders);
    const std::vector<std::filesystem::path>& SearchFolders() const { return folders_; }

    // A resource name may not leave the content folders; such names are refused and logged.
    static bool IsSafeName(const std::string& name);

    std::optional<std::filesystem::path> FindFile(const std::string& relativePath) const;
    std::optional<std::string> LoadText(const std::string& name) const;
    std::optional<std::filesystem::path> ScenePath(const std::string& sceneName) const;
    std::optional<std::filesystem::path> TemplatePath(const std::string& name) const;
    // The file of a sound ("fx/click" or "click"): NAME.wav, NAME.ogg or NAME as it is.
    std::optional<std::filesystem::path> ClipPath(const std::string& name) const;

    // Templates are loaded once and cached; a copy is made with Object::Clone.
    std::shared_ptr<Object> LoadTemplate(const std::string& name);
    std::shared_ptr<Sprite> LoadSprite(const std::string& name);
    std::shared_ptr<AudioClip> LoadClip(const std::string& name);
    void ClearCaches();
    // The names of the templates loaded so far (also those that failed to load), and a way to
    // load them afresh on next use: live reload, after one of their files changed.
    std::vector<std::string> LoadedTemplateNames() const;
    void ForgetTemplates() { templates_.clear(); }

    // Engine folders that know how to load pictures and sounds install these, so that content
    // does not depend on them.
    using SpriteFactory = std::function<std::shared_ptr<Sprite>(const std::filesystem::path&)>;
    using ClipFactory = std::function<std::shared_ptr<AudioClip>(const std::filesystem::path&)>;
    void SetSpriteFactory(SpriteFactory f) { spriteFactory_ = std::move(f); }
    void SetClipFactory(ClipFactory f) { clipFactory_ = std::move(f); }

private:
    std::vector<std::filesystem::path> folders_;
    std::map<std::string, std::shared_ptr<Object>> templates_;
    std::map<std::string, std::shared_ptr<Sprite>> sprites_;
    std::map<std::string, std::shared_ptr<AudioClip>> clips_;
    // sprites/FOLDER/import.json per folder (an empty object when the folder has none).
    void ApplyImportSettings(const std::string& name, Sprite& sprite);
    std::map<std::string, std::shared_ptr<nlohmann::json>> importSettings_;
    SpriteFactory spriteFactory_;
    ClipFactory clipFactory_;
};

} // namespace kap
