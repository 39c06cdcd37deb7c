#pragma once
// Every behaviour class describes its content-settable fields and by-name operations once, in a
// static Describe function beside its declaration:
//
//   void weitertext::Describe(ClassInfo<weitertext>& c) {
//       c.field("myParameters", &weitertext::myParameters)
//        .op("Weitermachen", &weitertext::Weitermachen);
//   }
//
// and is registered by name at start-up. Content then creates components by class name, sets
// fields by name and calls operations by name. Code calls code with types.

#include "engine/reflect/Arg.h"
#include "engine/reflect/FieldContext.h"
#include "engine/scene/fwd.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace kap {

struct FieldDesc {
    std::string name;
    std::function<bool(Behaviour&, const Json&, FieldContext&)> set;
    std::function<void(Behaviour&, const RemapFn&)> remap;
};

struct OpDesc {
    std::string name;
    ArgKind kind = ArgKind::None;
    bool isSequence = false;
    std::function<void(Behaviour&, const Arg&)> call;
};

struct ClassDesc {
    std::string name;
    std::type_index type = typeid(void);
    std::string library;  // the library that registered it; empty outside RegisterLibrary
    // Whether the class (or a base below Behaviour) has an Update of its own; the frame calls
    // no other's.
    bool hasUpdate = true;
    const ClassDesc* base = nullptr;
    std::function<std::unique_ptr<Behaviour>()> create;
    std::function<std::unique_ptr<Behaviour>(const Behaviour&)> clone;
    std::vector<FieldDesc> fields;
    std::vector<OpDesc> ops;

    const FieldDesc* FindField(const std::string& fieldName) const;
    // Overloads with this name, this class's own first, then its bases'.
    std::vector<const OpDesc*> FindOps(const std::string& opName) const;
    bool IsA(const std::string& className) const;
};

template <class T> struct ClassInfo;

class ClassRegistry {
public:
    static ClassRegistry& Instance();

    // Runs registerAll once per process for the library of that name: the body of a library's
    // Register...Classes() function, which the app calls at start-up and tests call from their
    // stages. Later calls do nothing.
    void RegisterLibrary(const std::string& library, const std::function<void(ClassRegistry&)>& registerAll);
    // Registers T under name; T has a static Describe(ClassInfo<T>&). A second registration of
    // the name, or of T under another name, is a start-up error (throws std::logic_error naming
    // both classes and the libraries that registered them).
    template <class T> void Register(const std::string& name);
    // For doubles of tests and benchmarks, registered from a fixture's set-up: does nothing when
    // T already holds the name; the name held by another class is still an error. Libraries
    // register through RegisterLibrary instead.
    template <class T> void RegisterOnce(const std::string& name) {
        const ClassDesc* held = FindClass(name);
        if (!held || held->type != std::type_index(typeid(T)))
            Register<T>(name);
    }

    const ClassDesc* FindClass(const std::string& name) const;
    // Every registered class, by name.
    std::vector<const ClassDesc*> Classes() const;
    const ClassDesc* ClassOf(const Behaviour& b) const;
    std::unique_ptr<Behaviour> Create(const std::string& className) const;

    // Calls op ("Op" on every behaviour that has it, or "Class.Op") on target. A call that does
    // not fit is logged with origin and does nothing; returns whether anything was called.
    bool Call(Object& target, const std::string& op, const Arg& arg, const CallOrigin& origin) const;
    // Calls one of b's own operations (Invoke, sequence start by name).
    bool CallOwn(Behaviour& b, const std::string& op, const CallOrigin& origin, const Arg& arg = {}) const;

private:
    ClassDesc& Add(const std::string& name, std::type_index type);
    // Returns 1 called, 0 no such op, -1 op exists but the argument does not fit.
    int TryCall(Behaviour& b, const ClassDesc& desc, const std::string& op, const Arg& arg) const;

    std::unordered_map<std::string, std::unique_ptr<ClassDesc>> byName_;
    std::unordered_map<std::type_index, ClassDesc*> byType_;
    std::unordered_set<std::string> librariesDone_;
    std::string currentLibrary_;
};

} // namespace kap

#include "engine/reflect/ClassInfo.h"

namespace kap {

template <class T> void ClassRegistry::Register(const std::string& name) {
    ClassDesc& desc = Add(name, std::type_index(typeid(T)));
    desc.create = [] { return std::unique_ptr<Behaviour>(new T()); };
    desc.clone = [](const Behaviour& b) { return std::unique_ptr<Behaviour>(new T(static_cast<const T&>(b))); };
    desc.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>;
    ClassInfo<T> info{desc};
    T::Describe(info);
}

} // namespace kap
