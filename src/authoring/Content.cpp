/*
 * Finds story scripts in the content folders and gathers facts from template and scene JSON for
 * the authoring tools. Scripts, templates and random words are read on first request and then
 * kept, failures included, so a Content does not notice files that change later. Lists of script
 * names are read from the folders anew on each call. The JSON walks visit every nested value, so
 * nothing depends on how deep in a file a component or call sits.
 */
#include "authoring/Content.h"

#include "engine/platform/Files.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace kap::authoring {
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

bool EndsWith(const std::string& s, const std::string& tail) {
    // The size test comes first: without it the unsigned subtraction would wrap for a short s.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

Content::Content(std::vector<fs::path> extraFolders) : extra_(std::move(extraFolders)) {
    resources_.SetContentFolders(extra_);
}

std::vector<std::string> Content::ScriptsIn(const std::vector<fs::path>& folders) const {
    // The set sorts the names and merges a script found in several folders.
    std::set<std::string> names;
    for (const fs::path& folder : folders) {
        std::error_code ec;
        // A folder without csv sets ec and adds nothing instead of throwing.
        for (fs::directory_iterator it(folder / "csv", ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path& p = it->path();
            if (p.extension() == ".csv" && it->is_regular_file(ec))
                names.insert(p.stem().string());
        }
    }
    return {names.begin(), names.end()};
}

std::vector<std::string> Content::DefaultScripts() const {
    return ScriptsIn(extra_.empty() ? resources_.SearchFolders() : extra_);
}

std::vector<std::string> Content::AllScripts() const { return ScriptsIn(resources_.SearchFolders()); }

std::optional<fs::path> Content::ScriptPath(const std::string& name) const {
    // Scripts lie directly in csv, so a name with a slash is refused even if IsSafeName accepts
    // it.
    if (!ResourceLoader::IsSafeName(name) || name.find('/') != std::string::npos)
        return std::nullopt;
    return resources_.FindFile("csv/" + name + ".csv");
}

const ScriptFile* Content::Script(const std::string& name) {
    if (auto it = scripts_.find(name); it != scripts_.end())
        return it->second.get();
    if (unreadable_.count(name))
        return nullptr;
    std::optional<fs::path> path = ScriptPath(name);
    std::optional<ScriptFile> file = path ? ReadScriptFile(name, *path, nullptr) : std::nullopt;
    if (!file) {
        unreadable_.insert(name);
        return nullptr;
    }
    // Each file has its own allocation and is not replaced later, so the returned pointer holds as
    // long as this Content.
    auto& slot = scripts_[name];
    slot = std::make_unique<ScriptFile>(std::move(*file));
    return slot.get();
}

const TemplateFacts& Content::Template(const std::string& name) {
    if (auto it = templates_.find(name); it != templates_.end())
        return it->second;
    // A std::map keeps its elements in place, so references handed out earlier survive this
    // insertion. A missing template gets an entry too, with exists false.
    TemplateFacts& facts = templates_[name];
    ReadTemplate(name, facts, 0);
    return facts;
}

// Walks the object tree of a template file: its components' classes, the calls its buttons and
// animation events make, and the templates its objects start from.
void Content::ReadTemplate(const std::string& name, TemplateFacts& facts, int depth) {
    std::optional<fs::path> path = resources_.TemplatePath(name);
    if (depth == 0) {
        facts.exists = path.has_value();
        if (path)
            facts.path = *path;
    }
    // The depth limit ends the recursion when templates start from each other; depths 0 to 8 are
    // read, deeper ones silently left out.
    if (!path || depth > 8)
        return;
    std::optional<std::string> text = ReadFile(*path);
    if (!text) {
        facts.parseError = "cannot read " + path->string();
        return;
    }
    // No exceptions, and comments allowed: a syntax error gives a discarded value.
    Json root = Json::parse(*text, nullptr, false, true);
    if (root.is_discarded()) {
        if (facts.parseError.empty())
            facts.parseError = path->string() + " is not valid JSON";
        return;
    }
    // Only the outermost file decides this; templates it starts from do not change it.
    if (depth == 0 && root.is_object() && root.contains("active") && root["active"].is_boolean())
        facts.active = root["active"].get<bool>();
    std::function<void(const Json&)> walk = [&](const Json& j) {
        if (j.is_object()) {
            // Facts of the nested template land in the same record, so the outer one answers for
            // its whole tree.
            if (auto t = j.find("template"); t != j.end() && t->is_string())
                ReadTemplate(t->get<std::string>(), facts, depth + 1);
            if (auto type = j.find("type"); type != j.end() && type->is_string())
                facts.classes.insert(type->get<std::string>());
            if (auto op = j.find("op"); op != j.end() && op->is_string()) {
                const std::string opName = op->get<std::string>();
                auto arg = j.find("arg");
                if (EndsWith(opName, "ZeigeNaechsteZeile") && arg != j.end() && arg->is_number_integer())
                    facts.jumps.insert(arg->get<int>());
                // RemoveItem counts as a write too, so whatever is in removes is also in writes.
                if ((EndsWith(opName, "VariableSpeichern") || EndsWith(opName, "SaveItem") ||
                     EndsWith(opName, "RemoveItem")) &&
                    arg != j.end() && arg->is_string()) {
                    facts.writes.insert(arg->get<std::string>());
                    if (EndsWith(opName, "RemoveItem"))
                        facts.removes.insert(arg->get<std::string>());
                }
            }
            for (auto& [key, value] : j.items())
                walk(value);
        } else if (j.is_array()) {
            for (const Json& v : j)
                walk(v);
        }
    };
    walk(root);
}

bool Content::ImplementsAny(const TemplateFacts& t, const std::function<bool(const Behaviour&)>& test) const {
    // Makes one throwaway instance per class, as the dynamic_cast in Implements needs an object; a
    // name for which Create gives null is skipped. The first match ends the search.
    for (const std::string& cls : t.classes)
        if (std::unique_ptr<Behaviour> b = ClassRegistry::Instance().Create(cls))
            if (test(*b))
                return true;
    return false;
}

const std::vector<std::string>& Content::RandomWords() {
    if (randomWords_)
        return *randomWords_;
    // Set before reading, so a missing or unreadable scene is remembered as an empty list and not
    // tried again.
    randomWords_.emplace();
    std::optional<fs::path> path = resources_.ScenePath("Interpreter");
    std::optional<std::string> text = path ? ReadFile(*path) : std::nullopt;
    if (!text)
        return *randomWords_;
    Json root = Json::parse(*text, nullptr, false, true);
    // A word that is in both lists appears once, and the result is sorted.
    std::set<std::string> words;
    std::function<void(const Json&)> walk = [&](const Json& j) {
        if (j.is_object()) {
            if (auto type = j.find("type"); type != j.end() && *type == "zufallsgenerator")
                for (const char* list : {"randomWorte", "randomWorteEN"})
                    if (auto w = j.find(list); w != j.end() && w->is_array())
                        for (const Json& word : *w)
                            if (word.is_string())
                                words.insert(word.get<std::string>());
            for (auto& [key, value] : j.items())
                walk(value);
        } else if (j.is_array()) {
            for (const Json& v : j)
                walk(v);
        }
    };
    if (!root.is_discarded())
        walk(root);
    randomWords_->assign(words.begin(), words.end());
    return *randomWords_;
}

} // namespace kap::authoring
