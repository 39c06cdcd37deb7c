/*
 * Holds the descriptions of the registered classes and carries out calls that content makes by
 * name. A call goes from Call::Run to ClassRegistry::Call, which finds each component's
 * description, and on to TryCall, which picks an overload along the base chain and converts the
 * argument where allowed. Descriptions are owned by name and indexed by type, and registration has
 * to precede lookup. Calls that find no fitting operation are logged as content errors with their
 * origin instead of throwing.
 */
#include "engine/reflect/ClassRegistry.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <stdexcept>
#include <utility>
#include <cmath>
#include <sstream>

namespace kap {

const char* ArgKindName(ArgKind kind) {
    switch (kind) {
    case ArgKind::None: return "no argument";
    case ArgKind::Int: return "an integer";
    case ArgKind::Float: return "a float";
    case ArgKind::Text: return "a text";
    case ArgKind::Bool: return "a boolean";
    case ArgKind::Object: return "an object";
    }
    return "?";
}

// The cases follow the order of the alternatives in Arg; reordering that variant without this
// switch would report wrong kinds.
ArgKind KindOf(const Arg& arg) {
    switch (arg.index()) {
    case 0: return ArgKind::None;
    case 1: return ArgKind::Int;
    case 2: return ArgKind::Float;
    case 3: return ArgKind::Text;
    case 4: return ArgKind::Bool;
    default: return ArgKind::Object;
    }
}

std::string DescribeArg(const Arg& arg) {
    std::ostringstream out;
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                out << "no argument";
            else if constexpr (std::is_same_v<V, std::string>)
                out << "text \"" << v << "\"";
            else if constexpr (std::is_same_v<V, bool>)
                out << (v ? "true" : "false");
            else if constexpr (std::is_same_v<V, Ref<Object>>)
                out << "object " << (v ? "\"" + v->Path() + "\"" : "none");
            else
                out << v;
        },
        arg);
    return out.str();
}

// Integer 3 becomes 3.0 for a float, but a float is not narrowed to an integer, nor a number
// turned into a boolean. On failure out keeps its old value.
bool CoerceArg(const Arg& in, ArgKind want, Arg& out) {
    ArgKind have = KindOf(in);
    if (have == want) {
        out = in;
        return true;
    }
    if (want == ArgKind::Float && have == ArgKind::Int) {
        out = static_cast<float>(std::get<int>(in));
        return true;
    }
    if (want == ArgKind::Object && have == ArgKind::None) {
        out = Ref<Object>();
        return true;
    }
    return false;
}

void FieldContext::Error(const std::string& what) {
    ++errors;
    LogError("content error: " + file + " at " + (jsonPath.empty() ? "$" : jsonPath) + ": " + what);
}

// The nearest class wins: a field of this class hides one of the same name in a base.
const FieldDesc* ClassDesc::FindField(const std::string& fieldName) const {
    for (const ClassDesc* d = this; d; d = d->base)
        for (auto& f : d->fields)
            if (f.name == fieldName)
                return &f;
    return nullptr;
}

std::vector<const OpDesc*> ClassDesc::FindOps(const std::string& opName) const {
    std::vector<const OpDesc*> out;
    for (const ClassDesc* d = this; d; d = d->base)
        for (auto& o : d->ops)
            if (o.name == opName)
                out.push_back(&o);
    return out;
}

bool ClassDesc::IsA(const std::string& className) const {
    for (const ClassDesc* d = this; d; d = d->base)
        if (d->name == className)
            return true;
    return false;
}

ClassRegistry& ClassRegistry::Instance() {
    static ClassRegistry registry;
    return registry;
}

namespace {

std::string TypeName(std::type_index type) {
    int status = 0;
    // The demangler allocates with malloc, hence std::free as the deleter; a failed call falls
    // back to the raw name.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                    std::free);
    return status == 0 && readable ? readable.get() : type.name();
}

std::string RegisteredBy(const std::string& library) { return library.empty() ? "" : " by " + library; }

} // namespace

void ClassRegistry::RegisterLibrary(const std::string& library,
                                    const std::function<void(ClassRegistry&)>& registerAll) {
    // Marked before registerAll runs, so a nested request for the same library returns instead of
    // recursing.
    if (!librariesDone_.insert(library).second)
        return;
    // Saved and put back, also on an exception, so a library that registers another one inside
    // registerAll keeps its own name for the classes that follow.
    std::string outer = std::exchange(currentLibrary_, library);
    try {
        registerAll(*this);
    } catch (...) {
        currentLibrary_ = outer;
        throw;
    }
    currentLibrary_ = outer;
}

// Checks both the name and the type before storing anything, so a refused registration leaves both
// maps as they were.
ClassDesc& ClassRegistry::Add(const std::string& name, std::type_index type) {
    if (auto held = byName_.find(name); held != byName_.end()) {
        const ClassDesc& old = *held->second;
        if (old.type == type)
            throw std::logic_error("the class \"" + name + "\" is registered twice (" + TypeName(type) +
                                   RegisteredBy(old.library) + " and again" + RegisteredBy(currentLibrary_) + ")");
        throw std::logic_error("two classes are registered as \"" + name + "\": " + TypeName(old.type) +
                               RegisteredBy(old.library) + " and " + TypeName(type) + RegisteredBy(currentLibrary_));
    }
    if (auto held = byType_.find(type); held != byType_.end())
        throw std::logic_error(TypeName(type) + " is registered under two names: \"" + held->second->name + "\"" +
                               RegisteredBy(held->second->library) + " and \"" + name + "\"" +
                               RegisteredBy(currentLibrary_));
    auto desc = std::make_unique<ClassDesc>();
    desc->name = name;
    desc->type = type;
    desc->library = currentLibrary_;
    ClassDesc& ref = *desc;
    byName_.emplace(name, std::move(desc));
    // Points to the description owned by byName_; its heap address stays valid when that map
    // rehashes, and the base and class_ pointers rely on the same.
    byType_[type] = &ref;
    return ref;
}

const ClassDesc* ClassRegistry::FindClass(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

std::vector<const ClassDesc*> ClassRegistry::Classes() const {
    std::vector<const ClassDesc*> out;
    for (auto& [name, desc] : byName_)
        out.push_back(desc.get());
    // The map has no fixed order, so sorting keeps the listing stable.
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

// Create sets the class pointer; a behaviour without one is looked up by its exact dynamic type,
// so an unregistered subclass gives null and not its base's description.
const ClassDesc* ClassRegistry::ClassOf(const Behaviour& b) const {
    if (b.Class())
        return b.Class();
    auto it = byType_.find(std::type_index(typeid(b)));
    return it == byType_.end() ? nullptr : it->second;
}

std::unique_ptr<Behaviour> ClassRegistry::Create(const std::string& className) const {
    const ClassDesc* desc = FindClass(className);
    if (!desc)
        return nullptr;
    auto b = desc->create();
    b->class_ = desc;
    return b;
}

int ClassRegistry::TryCall(Behaviour& b, const ClassDesc& desc, const std::string& op, const Arg& arg) const {
    auto ops = desc.FindOps(op);
    if (ops.empty())
        return 0;
    const OpDesc* chosen = nullptr;
    // An exact kind is searched through all overloads, bases included, before any conversion: with
    // integer 3, a base's integer overload beats this class's own float one.
    for (auto* o : ops)
        if (o->kind == KindOf(arg)) {
            chosen = o;
            break;
        }
    Arg coerced = arg;
    if (!chosen) {
        // Then the first overload that accepts a conversion wins, own class before bases; 3
        // reaches a float operation as 3.0.
        for (auto* o : ops)
            if (CoerceArg(arg, o->kind, coerced)) {
                chosen = o;
                break;
            }
    }
    if (!chosen)
        return -1;
    chosen->call(b, chosen->kind == KindOf(arg) ? arg : coerced);
    return 1;
}

static std::string ExpectedKinds(const ClassDesc& desc, const std::string& op) {
    std::string out;
    for (auto* o : desc.FindOps(op)) {
        if (!out.empty())
            out += " or ";
        out += ArgKindName(o->kind);
    }
    return out;
}

bool ClassRegistry::Call(Object& target, const std::string& op, const Arg& arg, const CallOrigin& origin) const {
    std::string className, opName = op;
    // "weitertext.Weitermachen" splits into class weitertext and operation Weitermachen; without a
    // dot className stays empty and no component is ruled out by class.
    if (auto dot = op.find('.'); dot != std::string::npos) {
        className = op.substr(0, dot);
        opName = op.substr(dot + 1);
    }
    bool called = false, misfit = false;
    std::string expected;
    // Snapshot: a call may add or remove components.
    std::vector<Ref<Behaviour>> components;
    for (auto& c : target.Components())
        components.emplace_back(c.get());
    // A Ref whose component an earlier call destroyed yields null and is skipped.
    for (auto& ref : components) {
        Behaviour* b = ref.Get();
        if (!b)
            continue;
        const ClassDesc* desc = ClassOf(*b);
        if (!desc || (!className.empty() && !desc->IsA(className)))
            continue;
        int r = TryCall(*b, *desc, opName, arg);
        if (r == 1) {
            called = true;
            // A class-qualified call ends at the first component that took it, while a plain name
            // runs on every component that has a fitting operation.
            if (!className.empty())
                break;
        } else if (r == -1) {
            // Does not end the search, since a later component may still fit; if none does, the
            // last misfit's kinds are reported.
            misfit = true;
            expected = ExpectedKinds(*desc, opName);
        }
    }
    if (!called) {
        std::string where = origin.file + " at " + (origin.path.empty() ? "$" : origin.path);
        if (misfit)
            LogError("content error: " + where + ": operation \"" + op + "\" on \"" + target.Path() + "\" takes " +
                     expected + ", not " + DescribeArg(arg));
        else
            LogError("content error: " + where + ": no operation \"" + op + "\" on \"" + target.Path() + "\"");
    }
    return called;
}

// Looks only at b itself and, unlike Call, does not split op at a dot, so op has to be the plain
// operation name.
bool ClassRegistry::CallOwn(Behaviour& b, const std::string& op, const CallOrigin& origin, const Arg& arg) const {
    const ClassDesc* desc = ClassOf(b);
    int r = desc ? TryCall(b, *desc, op, arg) : 0;
    if (r != 1) {
        LogError("content error: " + origin.file + " at " + origin.path + ": " +
                 (r == 0 ? "no operation \"" : "wrong argument for operation \"") + op + "\" on " +
                 (desc ? desc->name : std::string("an unregistered class")) +
                 (b.gameObject() ? " of \"" + b.GetObject().Path() + "\"" : std::string()));
        return false;
    }
    return true;
}

// The target is resolved at call time, since it may have gone after the call was stored.
void Call::Run() const {
    Object* t = target.Get();
    if (!t) {
        LogError("content error: " + origin.file + " at " + origin.path + ": the target of \"" + op +
                 "\" is missing");
        return;
    }
    ClassRegistry::Instance().Call(*t, op, arg, origin);
}

void RunCalls(const std::vector<Call>& calls) {
    // Copy: a call may change the list (a button removing itself).
    std::vector<Call> copy = calls;
    for (auto& c : copy)
        c.Run();
}

} // namespace kap
