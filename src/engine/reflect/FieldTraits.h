#pragma once
// How each kind of field is read from content and how object references inside it are moved
// to a copied tree.

#include "engine/reflect/Call.h"
#include "engine/reflect/FieldContext.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Math.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace kap {

// A JSON number a float can hold. Content numbers are floats; one beyond the float range is a
// content error, not an infinity (and converting it would be undefined).
bool IsFloatNumber(const Json& v);

template <class T, class Enable = void>
struct FieldTraits;  // no definition: a field of an unsupported type fails to compile

#define KAP_SIMPLE_FIELD(Type)                                                                 \
    template <> struct FieldTraits<Type> {                                                     \
        static bool Set(Type& field, const Json& value, FieldContext& ctx);                   \
        static void Remap(Type&, const RemapFn&) {}                                            \
    };
KAP_SIMPLE_FIELD(int)
KAP_SIMPLE_FIELD(std::int64_t)
KAP_SIMPLE_FIELD(float)
KAP_SIMPLE_FIELD(double)
KAP_SIMPLE_FIELD(bool)
KAP_SIMPLE_FIELD(std::string)
KAP_SIMPLE_FIELD(Color)
KAP_SIMPLE_FIELD(Vec2)
KAP_SIMPLE_FIELD(Vec3)
KAP_SIMPLE_FIELD(Rect)
KAP_SIMPLE_FIELD(TemplateRef)
KAP_SIMPLE_FIELD(SpriteRef)
KAP_SIMPLE_FIELD(ClipRef)
KAP_SIMPLE_FIELD(FontRef)
#undef KAP_SIMPLE_FIELD

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Set(E& field, const Json& value, FieldContext& ctx) {
        int v = 0;
        if (!FieldTraits<int>::Set(v, value, ctx))
            return false;
        field = static_cast<E>(v);
        return true;
    }
    static void Remap(E&, const RemapFn&) {}
};

// Object references resolve after the whole tree of the file exists.
bool SetObjectRef(const Json& value, FieldContext& ctx, std::function<void(Object*)> apply);
Object* RemapObject(Object* o, const RemapFn& fn);
Behaviour* FindSameComponent(Object* oldOwner, Object* newOwner, Behaviour* old);

template <>
struct FieldTraits<Ref<Object>> {
    static bool Set(Ref<Object>& field, const Json& value, FieldContext& ctx) {
        return SetObjectRef(value, ctx, [&field](Object* o) { field = Ref<Object>(o); });
    }
    static void Remap(Ref<Object>& field, const RemapFn& fn) { field = Ref<Object>(RemapObject(field.Get(), fn)); }
};

Object* OwnerOf(Behaviour* b);
template <class T> T* ComponentOn(Object* o);

// A reference to a component: content names the object, the component is looked up on it.
template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Behaviour, T>>> {
    static bool Set(Ref<T>& field, const Json& value, FieldContext& ctx) {
        std::string path = ctx.jsonPath;
        std::string file = ctx.file;
        return SetObjectRef(value, ctx, [&field, file, path](Object* o) {
            T* component = o ? ComponentOn<T>(o) : nullptr;
            if (o && !component) {
                FieldContext err;
                err.file = file;
                err.jsonPath = path;
                err.Error("the referenced object has no component of the expected type");
            }
            field = Ref<T>(component);
        });
    }
    static void Remap(Ref<T>& field, const RemapFn& fn) {
        T* old = field.Get();
        if (!old)
            return;
        Object* owner = OwnerOf(old);
        Object* mapped = RemapObject(owner, fn);
        if (mapped != owner)
            field = Ref<T>(static_cast<T*>(FindSameComponent(owner, mapped, old)));
    }
};

template <>
struct FieldTraits<Arg> {
    static bool Set(Arg& field, const Json& value, FieldContext& ctx);
    static void Remap(Arg& field, const RemapFn& fn) {
        if (auto* r = std::get_if<Ref<Object>>(&field))
            FieldTraits<Ref<Object>>::Remap(*r, fn);
    }
};

template <>
struct FieldTraits<Call> {
    static bool Set(Call& field, const Json& value, FieldContext& ctx);
    static void Remap(Call& field, const RemapFn& fn) {
        FieldTraits<Ref<Object>>::Remap(field.target, fn);
        FieldTraits<Arg>::Remap(field.arg, fn);
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static bool Set(std::vector<T>& field, const Json& value, FieldContext& ctx) {
        if (!value.is_array()) {
            ctx.Error("expected a list");
            return false;
        }
        // Elements are resolved later by address, so the list must not reallocate afterwards.
        field.clear();
        field.resize(value.size());
        bool ok = true;
        std::string base = ctx.jsonPath;
        for (std::size_t i = 0; i < value.size(); ++i) {
            ctx.jsonPath = base + "[" + std::to_string(i) + "]";
            ok = FieldTraits<T>::Set(field[i], value[i], ctx) && ok;
        }
        ctx.jsonPath = base;
        return ok;
    }
    static void Remap(std::vector<T>& field, const RemapFn& fn) {
        for (auto& e : field)
            FieldTraits<T>::Remap(e, fn);
    }
};

} // namespace kap

#include "engine/scene/Object.h"

namespace kap {
template <class T> T* ComponentOn(Object* o) { return o->GetComponent<T>(); }
} // namespace kap
