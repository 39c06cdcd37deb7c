/*
 * Turns resource names into files by searching an ordered list of content folders, and keeps the
 * loaded templates, sprites, sounds and import settings in memory. The path lookups all end in
 * FindFile, which checks the name and returns the first folder's match. The cached loads look in
 * their map first, then find the file and pass it to SceneLoader or to an installed factory.
 * Sprites and sounds that could not be loaded are cached as null too, so the factories have to be
 * installed before the first load. A new folder list empties the caches, since their entries came
 * from the old one.
 */
#include "engine/content/ResourceLoader.h"

#include "engine/content/SceneLoader.h"
#include "engine/gfx/Sprite.h"
#include "engine/platform/InstallLayout.h"
#include "engine/platform/Log.h"
#include "engine/scene/Object.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kap {
namespace fs = std::filesystem;

namespace {

// The order here is the search order, so KAPITEL_CONTENT wins over the main content folder, and
// both win over the asset folders. Only a program in its build folder gets the last entry,
// KAPITEL_ASSET_DIR.
std::vector<fs::path> BuiltInFolders() {
    std::vector<fs::path> out;
    auto env = [&](const char* name) {
        const char* value = std::getenv(name);
        // An empty value would make the working folder a content folder.
        if (value && *value)
            out.emplace_back(value);
    };
    // A moved build folder or a checkout elsewhere can point at its content with these.
    env("KAPITEL_CONTENT");
    // An installed program reads only what was installed with it, never a build tree that may
    // still lie on the machine it was built on; a program in its build folder reads the
    // sources' content/ and the build's assets/.
    const std::optional<fs::path> installed = InstalledContentFolder(ProgramFolder());
    out.push_back(installed ? *installed : fs::path(KAPITEL_CONTENT_DIR));
    env("KAPITEL_ASSETS");
    if (!installed)
        out.emplace_back(KAPITEL_ASSET_DIR);
    return out;
}

// Resource folders are named in upper or lower case by content ("CSV/", "UI/", "fx/"); on disk
// they are lower case.
std::string DiskFolder(const std::string& prefix) {
    std::string out;
    // The cast matters because tolower is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    for (char c : prefix)
        out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

} // namespace

ResourceLoader::ResourceLoader() { folders_ = BuiltInFolders(); }

void ResourceLoader::SetContentFolders(std::vector<fs::path> extraFolders) {
    folders_ = std::move(extraFolders);
    // The list is rebuilt from scratch, so a second call replaces the earlier extra folders
    // instead of adding to them.
    for (auto& f : BuiltInFolders())
        folders_.push_back(f);
    ClearCaches();
}

// Checks the name part by part. "ui/../x" is refused at its second part, while "a..b" passes
// because only a whole part equal to ".." counts. A leading slash is refused because joining an
// absolute path to a folder with operator/ drops the folder.
bool ResourceLoader::IsSafeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos || name.find('\\') != std::string::npos)
        return false;
    std::string_view rest = name;
    while (!rest.empty()) {
        auto slash = rest.find('/');
        auto part = rest.substr(0, slash);
        if (part == "..")
            return false;
        if (slash == std::string_view::npos)
            break;
        rest = rest.substr(slash + 1);
    }
    return true;
}

// Asks the disk on every call, so a file added later is found unless a cache above this already
// holds an answer.
std::optional<fs::path> ResourceLoader::FindFile(const std::string& relativePath) const {
    if (!IsSafeName(relativePath)) {
        LogError("refused resource name \"" + relativePath + "\"");
        return std::nullopt;
    }
    for (auto& folder : folders_) {
        fs::path p = folder / relativePath;
        // With an error code, a folder that is missing or cannot be read counts as having no such
        // file, where the other overload would throw.
        std::error_code ec;
        if (fs::is_regular_file(p, ec))
            return p;
    }
    return std::nullopt;
}

// Tries "CSV/Kapitel00" as csv/Kapitel00.csv, then csv/Kapitel00.txt, then csv/Kapitel00. Each
// candidate is searched in all folders before the next is tried, so the ending ranks above the
// folder order. Only the part before the first slash is lowered in case, and a name without a
// slash gives nullopt.
std::optional<std::string> ResourceLoader::LoadText(const std::string& name) const {
    auto slash = name.find('/');
    if (slash == std::string::npos)
        return std::nullopt;
    std::string folder = DiskFolder(name.substr(0, slash));
    std::string rest = name.substr(slash + 1);
    std::optional<fs::path> path;
    if (folder == "csv")
        path = FindFile("csv/" + rest + ".csv");
    if (!path)
        path = FindFile(folder + "/" + rest + ".txt");
    if (!path)
        path = FindFile(folder + "/" + rest);
    if (!path)
        return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        LogError("cannot read " + path->string());
        return std::nullopt;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

std::optional<fs::path> ResourceLoader::ScenePath(const std::string& sceneName) const {
    return FindFile("scenes/" + sceneName + ".json");
}

// "UI/weiter/Normal" becomes ui/weiter/Normal.json, and a bare "weiter" becomes ui/weiter.json.
std::optional<fs::path> ResourceLoader::TemplatePath(const std::string& name) const {
    auto slash = name.find('/');
    if (slash == std::string::npos)
        return FindFile("ui/" + name + ".json");
    return FindFile(DiskFolder(name.substr(0, slash)) + "/" + name.substr(slash + 1) + ".json");
}

std::optional<fs::path> ResourceLoader::ClipPath(const std::string& name) const {
    std::string rest = name;
    if (rest.rfind("fx/", 0) == 0 || rest.rfind("FX/", 0) == 0)
        rest = rest.substr(3);
    std::optional<fs::path> path;
    // A .wav in the last folder still wins over an .ogg in the first, since each ending goes
    // through all folders.
    for (const char* ext : {".wav", ".ogg", ""})
        if (!path)
            path = FindFile("fx/" + rest + ext);
    return path;
}

std::shared_ptr<Object> ResourceLoader::LoadTemplate(const std::string& name) {
    if (auto it = templates_.find(name); it != templates_.end())
        return it->second;
    // A missing file is not cached, unlike one that fails to parse, so the next call looks for it
    // again.
    auto path = TemplatePath(name);
    if (!path)
        return nullptr;
    // Cached before it is parsed, so a template that names itself does not recurse forever.
    templates_[name] = nullptr;
    // Parsing may come back into LoadTemplate for templates named inside this one. A name still
    // being parsed yields the null stored above, which the parser reports as a missing template.
    std::shared_ptr<Object> t = SceneLoader::LoadTemplateFile(*path, *this);
    templates_[name] = t;
    return t;
}

std::vector<std::string> ResourceLoader::LoadedTemplateNames() const {
    std::vector<std::string> names;
    for (const auto& [name, templ] : templates_)
        names.push_back(name);
    return names;
}

std::shared_ptr<Sprite> ResourceLoader::LoadSprite(const std::string& name) {
    if (auto it = sprites_.find(name); it != sprites_.end())
        return it->second;
    std::shared_ptr<Sprite> s;
    auto path = FindFile("sprites/" + name + ".png");
    if (!path)
        path = FindFile("sprites/" + name);
    if (path && spriteFactory_)
        s = spriteFactory_(*path);
    if (!path)
        LogError("no sprite \"" + name + "\"");
    if (s)
        ApplyImportSettings(name, *s);
    // A null is stored as well, so a missing picture is logged once and not at every use.
    sprites_[name] = s;
    return s;
}

// For "ui/knopf" the folder is "ui", the leaf "knopf" and the file sprites/ui/import.json; a name
// without a slash uses sprites/import.json. Folder-wide values are applied first and the sprite's
// own entry second, so the own entry wins.
void ResourceLoader::ApplyImportSettings(const std::string& name, Sprite& sprite) {
    auto slash = name.rfind('/');
    std::string folder = slash == std::string::npos ? "" : name.substr(0, slash);
    std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
    std::string file = "sprites/" + (folder.empty() ? "" : folder + "/") + "import.json";
    auto it = importSettings_.find(folder);
    if (it == importSettings_.end()) {
        auto text = LoadText(file);
        auto parsed = std::make_shared<nlohmann::json>();
        // Without a file the value stays a JSON null: apply returns at once, contains gives false,
        // and the sprite keeps its values.
        if (text) {
            *parsed = nlohmann::json::parse(*text, nullptr, false);
            if (parsed->is_discarded() || !parsed->is_object()) {
                LogError("content error: " + file + ": not a JSON object; the sprites of \"" + folder +
                         "\" keep 100 pixels per unit");
                *parsed = nlohmann::json::object();
            }
        }
        // Stored whether or not a file was found, so each folder is read once until the caches are
        // cleared.
        it = importSettings_.emplace(folder, parsed).first;
    }
    const nlohmann::json& all = *it->second;
    auto apply = [&](const nlohmann::json& j, const std::string& where) {
        if (!j.is_object())
            return;
        for (auto& [key, value] : j.items()) {
            // The address comparison allows "sprites" only at the top level; inside a sprite's own
            // entry it is reported like other unexpected keys.
            if (key == "sprites" && &j == &all)
                continue;
            if (key == "pixelsPerUnit" && value.is_number() && value.get<float>() > 0)
                sprite.pixelsPerUnit = value.get<float>();
            else if (key == "pivot" && value.is_array() && value.size() == 2 && value[0].is_number() &&
                     value[1].is_number())
                sprite.pivot = {value[0].get<float>(), value[1].get<float>()};
            else
                LogError("content error: " + file + " at " + where + "." + key +
                         ": expected pixelsPerUnit (a number above 0) or pivot ([x, y])");
        }
    };
    apply(all, "$");
    // The contains checks must come first, because operator[] on a const JSON object requires the
    // key to exist.
    if (all.contains("sprites") && all["sprites"].is_object() && all["sprites"].contains(leaf))
        apply(all["sprites"][leaf], "$.sprites." + leaf);
}

std::shared_ptr<AudioClip> ResourceLoader::LoadClip(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end())
        return it->second;
    std::shared_ptr<AudioClip> c;
    std::optional<fs::path> path = ClipPath(name);
    if (path && clipFactory_)
        c = clipFactory_(*path);
    if (!path)
        LogError("no sound \"" + name + "\"");
    clips_[name] = c;
    return c;
}

// Drops only the loader's own references; whoever still holds a sprite, sound or template keeps
// it, and the next load makes a new one.
void ResourceLoader::ClearCaches() {
    importSettings_.clear();
    templates_.clear();
    sprites_.clear();
    clips_.clear();
}

} // namespace kap
