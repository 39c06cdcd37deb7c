/*
 * Builds object trees with their components from JSON text. The text first passes a nesting check
 * and the JSON reader, then a Parser walks the document and creates the objects, and last the
 * object references it has queued are resolved against the finished tree. Scenes and templates
 * share this path and differ in their top level and in where reference paths start. A template
 * named inside a document is fetched through ResourceLoader, which comes back here for its file
 * and caches the result. Bad parts are reported through the parser's context and skipped while the
 * rest is kept.
 */
#include "engine/content/SceneLoader.h"

#include "engine/content/ResourceLoader.h"
#include "engine/platform/Log.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/scene/Object.h"

#include <fstream>
#include <sstream>

namespace kap {
namespace {

// The height of an object tree, the object itself counting as 1.
int TreeHeight(const Object& o) {
    // An object without children gives 1, and a parent, child and grandchild in a row give 3.
    int below = 0;
    for (const auto& child : o.Children())
        below = std::max(below, TreeHeight(*child));
    return below + 1;
}

// Counts how deep lists and objects nest, outside strings, so that a hostile file is refused
// before anything recursive (the parser's error texts, the object tree) sees it.
int JsonNesting(std::string_view text) {
    // For [{"a": "]"}] the result is 2, since the bracket inside the string is not counted. The
    // scan uses a loop and no recursion, so deep input costs it no stack.
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// A reference waiting for its target. It carries its own JSON path because the context's path has
// moved on by the time the reference is resolved.
struct PendingRef {
    std::string path;
    std::string jsonPath;
    std::function<void(Object*)> apply;
};

// Serves one document: parse all its objects, then call ResolveReferences once. The callback set
// in the constructor captures this, so a Parser must stay where it was built and not be copied or
// moved.
class Parser {
public:
    Parser(std::string file, ResourceLoader& resources) : resources_(resources) {
        ctx_.file = std::move(file);
        ctx_.resources = &resources;
        // References are queued instead of looked up at once because the target may stand later in
        // the document, or be a parent that is not yet complete.
        ctx_.deferObject = [this](const std::string& path, std::string jsonPath, std::function<void(Object*)> apply) {
            pending_.push_back({path, std::move(jsonPath), std::move(apply)});
        };
    }

    FieldContext& Ctx() { return ctx_; }

    // level: how deep the object stands, a root being 1.
    std::unique_ptr<Object> ParseObject(const Json& j, const std::string& at, int level = 1) {
        ctx_.jsonPath = at;
        if (!j.is_object()) {
            ctx_.Error("expected an object, got " + j.dump());
            return nullptr;
        }
        // Checked before anything is built, which also bounds the recursion: level 100 is still
        // read, level 101 returns null and the parent goes on with its next child.
        if (level > SceneLoader::kMaxObjectDepth) {
            ctx_.Error("objects nest deeper than " + std::to_string(SceneLoader::kMaxObjectDepth) +
                       " levels; this object and its children are left out");
            return nullptr;
        }
        // The template is fetched before the loop over the keys, so the object's other keys change
        // the copy wherever "template" stands among them.
        std::unique_ptr<Object> o;
        if (auto it = j.find("template"); it != j.end()) {
            ctx_.jsonPath = at + ".template";
            std::shared_ptr<Object> templ =
                it->is_string() ? resources_.LoadTemplate(it->get<std::string>()) : nullptr;
            // The template's root takes the place of this object, hence the minus one. At level 99
            // a template of height 2 reaches 99 - 1 + 2 = 100 and fits, while one of height 3
            // reaches 101 and is refused.
            if (templ && level - 1 + TreeHeight(*templ) > SceneLoader::kMaxObjectDepth)
                ctx_.Error("the template " + it->dump() + " would make objects nest deeper than " +
                           std::to_string(SceneLoader::kMaxObjectDepth) + " levels here; it is left out");
            else if (templ)
                o = templ->Clone();
            else
                ctx_.Error("no template " + it->dump());
        }
        // A missing or refused template still leaves a plain object, so its own name, components
        // and children are loaded and references to it can resolve.
        if (!o)
            o = std::make_unique<Object>("Object");
        for (auto& [key, value] : j.items()) {
            std::string here = at + "." + key;
            // Set anew for each key, since reading children or components leaves the context at a
            // deeper path and errors would name the wrong place.
            ctx_.jsonPath = here;
            // Handled above; the empty branch only keeps the key from being reported as unknown.
            if (key == "template") {
            } else if (key == "name") {
                FieldTraits<std::string>::Set(o->name, value, ctx_);
            } else if (key == "tag") {
                FieldTraits<std::string>::Set(o->tag, value, ctx_);
            } else if (key == "active") {
                // Read into a local first, so a value of the wrong type leaves the object's state,
                // perhaps taken from its template, as it was.
                bool active = true;
                if (FieldTraits<bool>::Set(active, value, ctx_))
                    o->SetActive(active);
            } else if (key == "position") {
                FieldTraits<Vec3>::Set(o->localPosition, value, ctx_);
            } else if (key == "rotation") {
                FieldTraits<Vec3>::Set(o->localEulerAngles, value, ctx_);
            } else if (key == "scale") {
                FieldTraits<Vec3>::Set(o->localScale, value, ctx_);
            } else if (key == "rect") {
                ParseRect(*o, value, here);
            } else if (key == "components") {
                if (!value.is_array()) {
                    ctx_.Error("expected a list of components");
                    continue;
                }
                for (std::size_t i = 0; i < value.size(); ++i)
                    ParseComponent(*o, value[i], here + "[" + std::to_string(i) + "]");
            } else if (key == "children") {
                if (!value.is_array()) {
                    ctx_.Error("expected a list of objects");
                    continue;
                }
                for (std::size_t i = 0; i < value.size(); ++i)
                    if (auto child = ParseObject(value[i], here + "[" + std::to_string(i) + "]", level + 1)) {
                        if (o->HasRect() && !child->HasRect())
                            child->RectTransform();
                        o->AddChild(std::move(child));
                    }
            } else if (key == "comment" || key == "_comment") {
            } else {
                ctx_.Error("unknown key \"" + key + "\" (expected name, active, tag, position, rotation, scale, "
                                                    "rect, components, children, template)");
            }
        }
        return o;
    }

    // Call this when the tree is complete. resolve turns a path into an object or null, and
    // decides where paths begin.
    void ResolveReferences(const std::function<Object*(const std::string&)>& resolve) {
        for (auto& p : pending_) {
            Object* target = resolve(p.path);
            if (!target) {
                // Puts back the place where the reference was written, so the error names that
                // field and not the last one parsed.
                ctx_.jsonPath = p.jsonPath;
                ctx_.Error("no object at path \"" + p.path + "\"");
            }
            // Runs for a null target too, so the receiver learns that there is none.
            p.apply(target);
        }
        pending_.clear();
    }

private:
    void ParseRect(Object& o, const Json& j, const std::string& at) {
        RectData& r = o.RectTransform();
        if (!j.is_object()) {
            ctx_.Error("expected {anchorMin, anchorMax, pivot, size}");
            return;
        }
        for (auto& [key, value] : j.items()) {
            ctx_.jsonPath = at + "." + key;
            if (key == "anchorMin")
                FieldTraits<Vec2>::Set(r.anchorMin, value, ctx_);
            else if (key == "anchorMax")
                FieldTraits<Vec2>::Set(r.anchorMax, value, ctx_);
            else if (key == "anchor") {
                // Short for both anchors at one point: [0.5, 0.5] sets anchorMin and anchorMax
                // alike. If the value cannot be read, anchorMax is left alone.
                if (FieldTraits<Vec2>::Set(r.anchorMin, value, ctx_))
                    r.anchorMax = r.anchorMin;
            } else if (key == "pivot")
                FieldTraits<Vec2>::Set(r.pivot, value, ctx_);
            else if (key == "size")
                FieldTraits<Vec2>::Set(r.sizeDelta, value, ctx_);
            else
                ctx_.Error("unknown key \"" + key + "\" (expected anchorMin, anchorMax, anchor, pivot, size)");
        }
    }

    // An unknown type drops the whole component, whereas an unknown field drops only that field
    // and the loop continues.
    void ParseComponent(Object& o, const Json& j, const std::string& at) {
        ctx_.jsonPath = at;
        // The order of the tests matters: operator[] on a const JSON value may only be used once
        // the key is known to exist.
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
            ctx_.Error("expected a component {\"type\": name, fields...}");
            return;
        }
        std::string type = j["type"].get<std::string>();
        auto& registry = ClassRegistry::Instance();
        const ClassDesc* desc = registry.FindClass(type);
        if (!desc) {
            ctx_.jsonPath = at + ".type";
            ctx_.Error("unknown component type \"" + type + "\"");
            return;
        }
        auto component = registry.Create(type);
        for (auto& [key, value] : j.items()) {
            if (key == "type" || key == "comment")
                continue;
            ctx_.jsonPath = at + "." + key;
            if (key == "enabled") {
                bool enabled = true;
                if (FieldTraits<bool>::Set(enabled, value, ctx_))
                    component->SetEnabled(enabled);
                continue;
            }
            // The class description maps the JSON key to a setter, so the accepted fields are
            // those the class registered, and the parser needs no knowledge of component types.
            const FieldDesc* field = desc->FindField(key);
            if (!field) {
                ctx_.Error("unknown field \"" + key + "\" of " + type);
                continue;
            }
            field->set(*component, value, ctx_);
        }
        // Added only after its fields are set. References to other objects are the exception, as
        // they arrive in ResolveReferences.
        o.AddComponent(std::move(component));
    }

    ResourceLoader& resources_;
    FieldContext ctx_;
    std::vector<PendingRef> pending_;
};

// Reads the whole file into memory because the text is gone over twice, by the nesting count and
// by the JSON reader.
std::optional<Json> ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        LogError("content error: cannot read " + file.string());
        return std::nullopt;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    return SceneLoader::ParseJson(buf.str(), file.string());
}

} // namespace

std::optional<Json> SceneLoader::ParseJson(std::string_view text, const std::string& fileName) {
    // A file nested exactly kMaxJsonNesting levels is accepted; one more level refuses it.
    if (JsonNesting(text) > kMaxJsonNesting) {
        LogError("content error: " + fileName + ": lists and objects nest deeper than " +
                 std::to_string(kMaxJsonNesting) + " levels; the file is not loaded");
        return std::nullopt;
    }
    // parse_error derives from exception, so its handler has to stand first or it would never be
    // reached.
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        LogError("content error: " + fileName + ": broken JSON: " + e.what());
    } catch (const Json::exception& e) {
        // A number too large for a double, for example: the reader throws more than parse errors.
        LogError("content error: " + fileName + ": unusable JSON: " + e.what());
    }
    return std::nullopt;
}

// For an unreadable file the result has no roots, ok false and errors 0, so callers must look at
// ok and not only at the error count.
SceneLoadResult SceneLoader::LoadSceneFile(const std::filesystem::path& file, ResourceLoader& resources) {
    auto doc = ReadJson(file);
    if (!doc)
        return {};
    return ParseScene(*doc, file.string(), resources);
}

// A wrong top level returns with ok false and an error counted. Mistakes inside the objects leave
// ok true and show only in errors.
SceneLoadResult SceneLoader::ParseScene(const Json& doc, const std::string& fileName, ResourceLoader& resources) {
    SceneLoadResult result;
    Parser parser(fileName, resources);
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        parser.Ctx().Error("expected a scene {\"objects\": [...]}");
        result.errors = parser.Ctx().errors;
        return result;
    }
    for (auto& [key, value] : doc.items()) {
        if (key != "objects" && key != "comment") {
            parser.Ctx().jsonPath = "$." + key;
            parser.Ctx().Error("unknown key \"" + key + "\" (expected objects)");
        }
    }
    const Json& objects = doc["objects"];
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (auto o = parser.ParseObject(objects[i], "$.objects[" + std::to_string(i) + "]"))
            result.roots.push_back(std::move(o));
    // "Menu/Start" is split into the root named "Menu" and the rest, "Start", which that root
    // looks up. When two roots share a name the first is taken, and the second is not tried even
    // if the rest is not found in the first.
    parser.ResolveReferences([&](const std::string& path) -> Object* {
        auto slash = path.find('/');
        std::string first = path.substr(0, slash);
        for (auto& r : result.roots)
            if (r->name == first)
                return slash == std::string::npos ? r.get() : r->FindPath(path.substr(slash + 1));
        return nullptr;
    });
    // Read after the references are resolved, because unresolved paths add to the count.
    result.errors = parser.Ctx().errors;
    result.ok = true;
    return result;
}

// Adds to *errors and does not reset it, so a caller can total several files in one counter that
// it has set to zero itself. An unreadable file adds one.
std::unique_ptr<Object> SceneLoader::LoadTemplateFile(const std::filesystem::path& file, ResourceLoader& resources,
                                                      int* errors) {
    auto doc = ReadJson(file);
    if (!doc) {
        if (errors)
            ++*errors;
        return nullptr;
    }
    return ParseTemplate(*doc, file.string(), resources, errors);
}

std::unique_ptr<Object> SceneLoader::ParseTemplate(const Json& doc, const std::string& fileName,
                                                   ResourceLoader& resources, int* errors) {
    Parser parser(fileName, resources);
    auto root = parser.ParseObject(doc, "$");
    // Without a root nothing was queued, as ParseObject returns null only before it reads any
    // keys.
    if (root) {
        Object* r = root.get();
        // Paths start below the root, so its own name is not part of them, unlike in a scene.
        parser.ResolveReferences([r](const std::string& path) { return r->FindPath(path); });
    }
    if (errors)
        *errors += parser.Ctx().errors;
    return root;
}

} // namespace kap
