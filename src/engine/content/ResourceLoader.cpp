#include "engine/content/ResourceLoader.h"

#include "engine/content/SceneLoader.h"
#include "engine/gfx/Sprite.h"
#include "engine/platform/Log.h"
#include "engine/scene/Object.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kap {
namespace fs = std::filesystem;

namespace {

std::vector<fs::path> BuiltInFolders() {
    std::vector<fs::path> out;
    // An installed or moved build can point at its content with these.
    if (const char* c = std::getenv("KAPITEL_CONTENT"))
        out.emplace_back(c);
    out.emplace_back(KAPITEL_CONTENT_DIR);
    if (const char* a = std::getenv("KAPITEL_ASSETS"))
        out.emplace_back(a);
    out.emplace_back(KAPITEL_ASSET_DIR);
    return out;
}

// Resource folders are named in upper or lower case by content ("CSV/", "UI/", "fx/"); on disk
// they are lower case.
std::string DiskFolder(const std::string& prefix) {
    std::string out;
    for (char c : prefix)
        out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

// Reads pixelsPerUnit and pivot from one level of a sprite settings file into the sprite;
// a wrong value is reported and leaves what was there.
void ApplySpriteSettings(const nlohmann::json& j, const std::string& file, const std::string& at, Sprite& sprite) {
    auto fault = [&](const std::string& key, const std::string& what) {
        LogError("content error: " + file + " at " + at + key + ": " + what);
    };
    for (auto& [key, value] : j.items()) {
        if (key == "pixelsPerUnit") {
            if (value.is_number() && value.get<double>() > 0)
                sprite.pixelsPerUnit = value.get<float>();
            else
                fault(key, "expected a number above 0");
        } else if (key == "pivot") {
            if (value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number())
                sprite.pivot = {value[0].get<float>(), value[1].get<float>()};
            else
                fault(key, "expected [x, y]");
        } else if ((key != "sprites" || !at.empty()) && key != "comment") {
            fault(key, "unknown key");
        }
    }
}

} // namespace

ResourceLoader::ResourceLoader() { folders_ = BuiltInFolders(); }

void ResourceLoader::SetContentFolders(std::vector<fs::path> extraFolders) {
    folders_ = std::move(extraFolders);
    for (auto& f : BuiltInFolders())
        folders_.push_back(f);
    ClearCaches();
}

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

std::optional<fs::path> ResourceLoader::FindFile(const std::string& relativePath) const {
    if (!IsSafeName(relativePath)) {
        LogError("refused resource name \"" + relativePath + "\"");
        return std::nullopt;
    }
    for (auto& folder : folders_) {
        fs::path p = folder / relativePath;
        std::error_code ec;
        if (fs::is_regular_file(p, ec))
            return p;
    }
    return std::nullopt;
}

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

std::optional<fs::path> ResourceLoader::TemplatePath(const std::string& name) const {
    auto slash = name.find('/');
    if (slash == std::string::npos)
        return FindFile("ui/" + name + ".json");
    return FindFile(DiskFolder(name.substr(0, slash)) + "/" + name.substr(slash + 1) + ".json");
}

std::shared_ptr<Object> ResourceLoader::LoadTemplate(const std::string& name) {
    if (auto it = templates_.find(name); it != templates_.end())
        return it->second;
    auto path = TemplatePath(name);
    if (!path)
        return nullptr;
    // Cached before it is parsed, so a template that names itself does not recurse forever.
    templates_[name] = nullptr;
    std::shared_ptr<Object> t = SceneLoader::LoadTemplateFile(*path, *this);
    templates_[name] = t;
    return t;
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
        ApplySpriteSettings(name, *s);
    sprites_[name] = s;
    return s;
}

void ResourceLoader::ApplySpriteSettings(const std::string& name, Sprite& sprite) const {
    auto slash = name.rfind('/');
    std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    std::string stem = slash == std::string::npos ? name : name.substr(slash + 1);
    auto file = FindFile("sprites/" + folder + "sprites.json");
    if (!file)
        return;
    std::ifstream in(*file, std::ios::binary);
    auto j = nlohmann::json::parse(in, nullptr, false, true);
    if (j.is_discarded() || !j.is_object()) {
        LogError("content error: " + file->string() + ": broken JSON or not an object");
        return;
    }
    kap::ApplySpriteSettings(j, file->string(), "", sprite);
    auto sprites = j.find("sprites");
    if (sprites == j.end())
        return;
    if (!sprites->is_object()) {
        LogError("content error: " + file->string() + " at sprites: expected an object of sprite names");
        return;
    }
    if (auto own = sprites->find(stem); own != sprites->end()) {
        if (own->is_object())
            kap::ApplySpriteSettings(*own, file->string(), "sprites." + stem + ".", sprite);
        else
            LogError("content error: " + file->string() + " at sprites." + stem + ": expected an object");
    }
}

std::shared_ptr<AudioClip> ResourceLoader::LoadClip(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end())
        return it->second;
    std::string rest = name;
    if (rest.rfind("fx/", 0) == 0 || rest.rfind("FX/", 0) == 0)
        rest = rest.substr(3);
    std::shared_ptr<AudioClip> c;
    std::optional<fs::path> path;
    for (const char* ext : {".wav", ".ogg", ""})
        if (!path)
            path = FindFile("fx/" + rest + ext);
    if (path && clipFactory_)
        c = clipFactory_(*path);
    if (!path)
        LogError("no sound \"" + name + "\"");
    clips_[name] = c;
    return c;
}

void ResourceLoader::ClearCaches() {
    templates_.clear();
    sprites_.clear();
    clips_.clear();
}

} // namespace kap
