/*
 * Turns typed member pointers into the type-erased entries of a ClassDesc that content looks up by
 * name. field stores a setter and a remapper, op stores a caller that unpacks an Arg, and base
 * links to an earlier description. Duplicate entries and unknown bases throw std::logic_error
 * while the class is described.
 */
#pragma once
// The builder a class's Describe function fills. Argument types come from the member pointers.

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/tasks/Sequence.h"

#include <stdexcept>
#include <type_traits>

namespace kap {

namespace detail {

// An operation parameter type without a specialization here does not compile. std::get throws
// unless the Arg already holds the matching kind, so the argument has to be coerced first.
template <class A> struct ArgOf;
template <> struct ArgOf<int> {
    static constexpr ArgKind kind = ArgKind::Int;
    static int From(const Arg& a) { return std::get<int>(a); }
};
template <> struct ArgOf<float> {
    static constexpr ArgKind kind = ArgKind::Float;
    static float From(const Arg& a) { return std::get<float>(a); }
};
template <> struct ArgOf<std::string> {
    static constexpr ArgKind kind = ArgKind::Text;
    static const std::string& From(const Arg& a) { return std::get<std::string>(a); }
};
template <> struct ArgOf<bool> {
    static constexpr ArgKind kind = ArgKind::Bool;
    static bool From(const Arg& a) { return std::get<bool>(a); }
};
// An omitted argument is coerced to an empty Ref, so an operation taking Object* can be called
// without naming an object.
template <> struct ArgOf<Object*> {
    static constexpr ArgKind kind = ArgKind::Object;
    static Object* From(const Arg& a) { return std::get<Ref<Object>>(a).Get(); }
};

// Decay strips const and reference, so a parameter of type const std::string& selects the
// std::string case of ArgOf.
template <class M> struct MemberFn;
template <class C, class R, class... A> struct MemberFn<R (C::*)(A...)> {
    using Class = C;
    using Result = R;
    static constexpr std::size_t arity = sizeof...(A);
    using Args = std::tuple<std::decay_t<A>...>;
};
template <class C, class R, class... A> struct MemberFn<R (C::*)(A...) const> : MemberFn<R (C::*)(A...)> {};

} // namespace detail

template <class T> struct ClassInfo {
    ClassDesc& desc;

    template <class C, class F> ClassInfo& field(const char* name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        // Searches the bases too once base() has run, so a class cannot then reuse an inherited
        // field name.
        if (desc.FindField(name))
            throw std::logic_error("field registered twice: " + desc.name + "." + name);
        desc.fields.push_back(FieldDesc{
            name,
            [member](Behaviour& b, const Json& v, FieldContext& ctx) {
                return FieldTraits<F>::Set(static_cast<T&>(b).*member, v, ctx);
            },
            [member](Behaviour& b, const RemapFn& fn) { FieldTraits<F>::Remap(static_cast<T&>(b).*member, fn); }});
        return *this;
    }

    template <class M> ClassInfo& op(const char* name, M fn) {
        using Traits = detail::MemberFn<M>;
        using C = typename Traits::Class;
        using R = typename Traits::Result;
        static_assert(std::is_base_of_v<C, T>);
        static_assert(Traits::arity <= 1, "operations take no argument or one");
        OpDesc d;
        d.name = name;
        d.isSequence = std::is_same_v<R, Sequence>;
        if constexpr (Traits::arity == 0) {
            d.kind = ArgKind::None;
            d.call = [fn](Behaviour& b, const Arg&) { Invoke<R>(b, [&](T& t) { return (t.*fn)(); }); };
        } else {
            using A = std::tuple_element_t<0, typename Traits::Args>;
            d.kind = detail::ArgOf<A>::kind;
            d.call = [fn](Behaviour& b, const Arg& a) {
                Invoke<R>(b, [&](T& t) { return (t.*fn)(detail::ArgOf<A>::From(a)); });
            };
        }
        // Only the kind tells overloads apart: one name may take an integer and a text, but not
        // two integers. Bases are not checked, so a class can redefine an inherited operation,
        // which FindOps lists after its own.
        for (auto& existing : desc.ops)
            if (existing.name == d.name && existing.kind == d.kind)
                throw std::logic_error("operation registered twice: " + desc.name + "." + name);
        desc.ops.push_back(std::move(d));
        return *this;
    }

    // Inherits the fields and operations of a registered base class.
    template <class B> ClassInfo& base(const std::string& baseName) {
        static_assert(std::is_base_of_v<B, T>);
        desc.base = ClassRegistry::Instance().FindClass(baseName);
        if (!desc.base)
            throw std::logic_error("base class not registered before " + desc.name + ": " + baseName);
        return *this;
    }

private:
    // A returned Sequence is handed to the behaviour's StartSequence; any other result is dropped.
    // The cast needs b to be a T or derived from it.
    template <class R, class F> static void Invoke(Behaviour& b, F&& f) {
        T& t = static_cast<T&>(b);
        if constexpr (std::is_same_v<R, Sequence>)
            b.StartSequence(f(t));
        else
            (void)f(t);
    }
};

} // namespace kap
