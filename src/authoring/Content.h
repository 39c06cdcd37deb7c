#pragma once
// What the authoring tools know of a set of content folders: the story scripts, the templates
// the scripts' lines use (read as JSON, not built, so that checking stays fast) and the sounds.
// Folders are searched as the program searches them: the --content folders in the order given,
// then the built-in content and the assets the build made from it.

#include "authoring/ScriptFile.h"
#include "engine/content/ResourceLoader.h"
#include "engine/scene/Behaviour.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kap::authoring {

// A template as its JSON file (and the templates it starts from) describes it.
struct TemplateFacts {
    bool exists = false;
    std::filesystem::path path;
    // Empty unless the file (or a template it starts from) does not parse.
    std::string parseError;
    bool active = true;
    // The component classes anywhere in its tree.
    std::set<std::string> classes;
    // Lines it continues the story at by number (a call of Content_Script.ZeigeNaechsteZeile with
    // a whole number, such as the prologue's registration card).
    std::set<int> jumps;
    // Keywords it stores or removes by name (VariableSpeichern, SaveItem, RemoveItem), and
    // those it removes.
    std::set<std::string> writes, removes;
};

class Content {
public:
    // extraFolders: the --content folders.
    explicit Content(std::vector<std::filesystem::path> extraFolders);

    ResourceLoader& Resources() { return resources_; }
    const std::vector<std::filesystem::path>& ExtraFolders() const { return extra_; }

    // The scripts the tools look at when none is named: those of the --content folders, or the
    // built-in ones when no folder was given. Sorted by name.
    std::vector<std::string> DefaultScripts() const;
    // Every script the program can load, by name (the first folder that has it wins).
    std::vector<std::string> AllScripts() const;
    std::optional<std::filesystem::path> ScriptPath(const std::string& name) const;
    // Loaded once; null when there is no such script or it cannot be read.
    const ScriptFile* Script(const std::string& name);

    const TemplateFacts& Template(const std::string& name);
    bool HasSound(const std::string& name) const { return resources_.ClipPath(name).has_value(); }
    // Whether a class of that name is registered and implements Interface.
    template <class Interface> bool Implements(const TemplateFacts& t) const;

    // The words of the story screen's random word generator, German and English.
    const std::vector<std::string>& RandomWords();

private:
    std::vector<std::string> ScriptsIn(const std::vector<std::filesystem::path>& folders) const;
    bool ImplementsAny(const TemplateFacts& t, const std::function<bool(const Behaviour&)>& test) const;
    void ReadTemplate(const std::string& name, TemplateFacts& facts, int depth);

    std::vector<std::filesystem::path> extra_;
    ResourceLoader resources_;
    std::map<std::string, std::unique_ptr<ScriptFile>> scripts_;
    std::set<std::string> unreadable_;
    std::map<std::string, TemplateFacts> templates_;
    std::optional<std::vector<std::string>> randomWords_;
};

template <class Interface> bool Content::Implements(const TemplateFacts& t) const {
    return ImplementsAny(t, [](const Behaviour& b) { return dynamic_cast<const Interface*>(&b) != nullptr; });
}

} // namespace kap::authoring
