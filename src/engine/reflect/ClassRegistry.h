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

    // Registers T under name; T has a static Describe(ClassInfo<T>&). Registering a name twice
    // is a start-up error (throws std::logic_error).
    template <class T> void Register(const std::string& name);
    // Registers T once (further calls do nothing), for libraries that register their classes
    // from more than one entry point.
    template <class T> void RegisterOnce(const std::string& name) {
        if (!FindClass(name))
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
};

} // namespace kap

#include "engine/reflect/ClassInfo.h"

namespace kap {

template <class T> void ClassRegistry::Register(const std::string& name) {
    ClassDesc& desc = Add(name, std::type_index(typeid(T)));
    desc.create = [] { return std::unique_ptr<Behaviour>(new T()); };
    desc.clone = [](const Behaviour& b) { return std::unique_ptr<Behaviour>(new T(static_cast<const T&>(b))); };
    ClassInfo<T> info{desc};
    T::Describe(info);
}

} // namespace kap
