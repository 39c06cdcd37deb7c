/*
 * Turns JSON values from content into typed C++ fields, and reports a value that does not fit
 * through ctx.Error with the place and the text of the value. Scalars, colours and vectors are
 * written only after the whole value has passed, so a refused one leaves the field as it was.
 * Resource references are looked up at once through ctx.resources, while object references go
 * through SetObjectRef, which puts them off until the tree exists. Arg and Call are built from
 * these readers and move ctx.jsonPath while they read a part, then put it back. RemapObject,
 * OwnerOf and FindSameComponent serve the later step of moving references to a copied tree.
 */
#include "engine/reflect/FieldTraits.h"

#include "engine/content/ResourceLoader.h"
#include "engine/platform/Log.h"
#include "engine/scene/Object.h"

#include <cmath>
#include <limits>

namespace kap {

bool IsFloatNumber(const Json& v) {
    if (!v.is_number())
        return false;
    // Read as a double first, so that the size can be compared with the float limit before any
    // narrowing. 1e39 is finite as a double but lies above the limit of about 3.4e38, so it is
    // refused.
    const double d = v.get<double>();
    return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}

bool FieldTraits<int>::Set(int& field, const Json& v, FieldContext& ctx) {
    if (v.is_number_integer()) {
        auto n = v.get<long long>();
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
            field = static_cast<int>(n);
            return true;
        }
    } else if (v.is_number_float()) {
        // A number written with a fraction part passes when it is whole: 3.0 gives 3, 3.5 is
        // refused. The bound 2e9 lies under the int limit of 2147483647, which keeps the cast
        // defined; infinity and NaN fail the comparisons.
        double d = v.get<double>();
        if (std::floor(d) == d && std::abs(d) < 2e9) {
            field = static_cast<int>(d);
            return true;
        }
    }
    ctx.Error("expected an integer, got " + v.dump());
    return false;
}

bool FieldTraits<std::int64_t>::Set(std::int64_t& field, const Json& v, FieldContext& ctx) {
    // The JSON library counts unsigned numbers as integers too, and one above INT64_MAX would turn
    // negative when read as signed. 9223372036854775808 is therefore refused here, one more than
    // the largest value that fits.
    if (v.is_number_integer() && (v.is_number_unsigned() ? v.get<std::uint64_t>() <= std::uint64_t(INT64_MAX) : true)) {
        field = v.get<std::int64_t>();
        return true;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // Whole numbers that a double holds exactly.
        if (std::floor(d) == d && std::abs(d) < 9e15) {
            field = static_cast<std::int64_t>(d);
            return true;
        }
    }
    ctx.Error("expected an integer, got " + v.dump());
    return false;
}

bool FieldTraits<float>::Set(float& field, const Json& v, FieldContext& ctx) {
    if (!IsFloatNumber(v)) {
        ctx.Error("expected a number (at most 3.4e38 either way), got " + v.dump());
        return false;
    }
    field = v.get<float>();
    return true;
}

bool FieldTraits<double>::Set(double& field, const Json& v, FieldContext& ctx) {
    if (!v.is_number()) {
        ctx.Error("expected a number, got " + v.dump());
        return false;
    }
    field = v.get<double>();
    return true;
}

bool FieldTraits<bool>::Set(bool& field, const Json& v, FieldContext& ctx) {
    if (!v.is_boolean()) {
        ctx.Error("expected true or false, got " + v.dump());
        return false;
    }
    field = v.get<bool>();
    return true;
}

bool FieldTraits<std::string>::Set(std::string& field, const Json& v, FieldContext& ctx) {
    if (!v.is_string()) {
        ctx.Error("expected a text, got " + v.dump());
        return false;
    }
    field = v.get<std::string>();
    return true;
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool FieldTraits<Color>::Set(Color& field, const Json& v, FieldContext& ctx) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
            // Alpha starts at 1 and is overwritten only by the nine-character form. For "#ff8000"
            // the loop runs for i = 0, 1, 2 and reads the pairs ff, 80 and 00, giving 1, 128 / 255
            // = 0.502 and 0; at i = 3 the test 7 < 7 ends it.
            float ch[4] = {1, 1, 1, 1};
            bool ok = true;
            for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                int hi = HexDigit(s[1 + 2 * i]), lo = HexDigit(s[2 + 2 * i]);
                if (hi < 0 || lo < 0)
                    ok = false;
                else
                    ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                field = {ch[0], ch[1], ch[2], ch[3]};
                return true;
            }
        }
    } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        bool ok = true;
        for (auto& e : v)
            ok = ok && IsFloatNumber(e);
        if (ok) {
            // Channels in an array are taken as given, with no division by 255; three numbers mean
            // alpha 1.
            field = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
            return true;
        }
    }
    ctx.Error("expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a], got " + v.dump());
    return false;
}

// Fills out from the front and may stop half way at a bad element, so callers pass a local buffer
// and copy it to the field only on true. The buffer must hold maxSize floats; entries past the end
// of a shorter array keep the caller's values.
static bool NumberArray(const Json& v, std::size_t minSize, std::size_t maxSize, float* out) {
    if (!v.is_array() || v.size() < minSize || v.size() > maxSize)
        return false;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!IsFloatNumber(v[i]))
            return false;
        out[i] = v[i].get<float>();
    }
    return true;
}

bool FieldTraits<Vec2>::Set(Vec2& field, const Json& v, FieldContext& ctx) {
    float f[2] = {0, 0};
    if (!NumberArray(v, 2, 2, f)) {
        ctx.Error("expected [x, y], got " + v.dump());
        return false;
    }
    field = {f[0], f[1]};
    return true;
}

bool FieldTraits<Vec3>::Set(Vec3& field, const Json& v, FieldContext& ctx) {
    // Two numbers are enough: [4, 5] becomes (4, 5, 0), because z keeps the zero set here.
    float f[3] = {0, 0, 0};
    if (!NumberArray(v, 2, 3, f)) {
        ctx.Error("expected [x, y, z], got " + v.dump());
        return false;
    }
    field = {f[0], f[1], f[2]};
    return true;
}

// [x, y, width, height], as a camera's viewport.
bool FieldTraits<Rect>::Set(Rect& field, const Json& v, FieldContext& ctx) {
    float f[4] = {0, 0, 0, 0};
    if (!NumberArray(v, 4, 4, f)) {
        ctx.Error("expected [x, y, width, height], got " + v.dump());
        return false;
    }
    field = {f[0], f[1], f[2], f[3]};
    return true;
}

bool FieldTraits<TemplateRef>::Set(TemplateRef& field, const Json& v, FieldContext& ctx) {
    if (v.is_null()) {
        field = {};
        return true;
    }
    if (!v.is_string()) {
        ctx.Error("expected a template name, got " + v.dump());
        return false;
    }
    field.name = v.get<std::string>();
    // A context without a loader ends in the same error as an unknown name. In both cases the
    // field keeps the name that was asked for but holds no object, so it tests as false. Sprites
    // and sounds below follow the same pattern.
    field.object = ctx.resources ? ctx.resources->LoadTemplate(field.name) : nullptr;
    if (!field.object) {
        ctx.Error("no template \"" + field.name + "\"");
        return false;
    }
    return true;
}

bool FieldTraits<SpriteRef>::Set(SpriteRef& field, const Json& v, FieldContext& ctx) {
    if (v.is_null()) {
        field = {};
        return true;
    }
    if (!v.is_string()) {
        ctx.Error("expected a sprite name, got " + v.dump());
        return false;
    }
    field.name = v.get<std::string>();
    field.sprite = ctx.resources ? ctx.resources->LoadSprite(field.name) : nullptr;
    if (!field.sprite) {
        ctx.Error("no sprite \"" + field.name + "\"");
        return false;
    }
    return true;
}

bool FieldTraits<ClipRef>::Set(ClipRef& field, const Json& v, FieldContext& ctx) {
    if (v.is_null()) {
        field = {};
        return true;
    }
    if (!v.is_string()) {
        ctx.Error("expected a sound name, got " + v.dump());
        return false;
    }
    field.name = v.get<std::string>();
    field.clip = ctx.resources ? ctx.resources->LoadClip(field.name) : nullptr;
    if (!field.clip) {
        ctx.Error("no sound \"" + field.name + "\"");
        return false;
    }
    return true;
}

bool FieldTraits<FontRef>::Set(FontRef& field, const Json& v, FieldContext& ctx) {
    if (!v.is_string()) {
        ctx.Error("expected a font name, got " + v.dump());
        return false;
    }
    // Only the name is stored and nothing is loaded, so an unknown font is not noticed here.
    // Unlike the other resource references, null is refused.
    field.name = v.get<std::string>();
    return true;
}

// True means that the reference was accepted, not that it was found. Null is applied at once; a
// path is handed to deferObject, and apply may run long after this call. Whatever apply captures,
// such as the address of a field, must stay valid and in place until then.
bool SetObjectRef(const Json& value, FieldContext& ctx, std::function<void(Object*)> apply) {
    if (value.is_null()) {
        apply(nullptr);
        return true;
    }
    if (!value.is_string()) {
        ctx.Error("expected an object path, got " + value.dump());
        return false;
    }
    if (!ctx.deferObject) {
        ctx.Error("object references cannot be resolved here");
        return false;
    }
    // The JSON path is passed along as it is now, because ctx.jsonPath will have moved on when the
    // reference is resolved.
    ctx.deferObject(value.get<std::string>(), ctx.jsonPath, std::move(apply));
    return true;
}

Object* RemapObject(Object* o, const RemapFn& fn) { return o ? fn(o) : nullptr; }

Object* OwnerOf(Behaviour* b) { return b ? b->gameObject() : nullptr; }

// Matches by position: the component at index 2 of the old owner gives the one at index 2 of the
// new owner. This relies on a copy keeping its components in the same order; null comes back when
// there is no such index.
Behaviour* FindSameComponent(Object* oldOwner, Object* newOwner, Behaviour* old) {
    if (!oldOwner || !newOwner)
        return nullptr;
    auto& from = oldOwner->Components();
    for (std::size_t i = 0; i < from.size(); ++i)
        if (from[i].get() == old && i < newOwner->Components().size())
            return newOwner->Components()[i].get();
    return nullptr;
}

// The order of the tests decides the stored type. 5 is kept as an int, 5.0 as a float, and
// 3000000000, too large for an int, falls through to float.
bool FieldTraits<Arg>::Set(Arg& field, const Json& v, FieldContext& ctx) {
    if (v.is_null())
        field = std::monostate{};
    else if (v.is_boolean())
        field = v.get<bool>();
    else if (v.is_number_integer() && v.get<long long>() >= std::numeric_limits<int>::min() &&
             v.get<long long>() <= std::numeric_limits<int>::max())
        field = v.get<int>();
    else if (IsFloatNumber(v))
        field = v.get<float>();
    else if (v.is_string())
        field = v.get<std::string>();
    else if (v.is_object() && v.size() == 1 && v.contains("object")) {
        // The argument becomes an empty object reference at once, so it already has its final type
        // while the path waits to be resolved.
        field = Ref<Object>();
        std::string base = ctx.jsonPath;
        ctx.jsonPath += ".object";
        bool ok = SetObjectRef(v["object"], ctx, [&field](Object* o) { field = Ref<Object>(o); });
        ctx.jsonPath = base;
        return ok;
    } else {
        ctx.Error("expected an argument (number, text, boolean or {\"object\": path}), got " + v.dump());
        return false;
    }
    return true;
}

bool FieldTraits<Call>::Set(Call& field, const Json& v, FieldContext& ctx) {
    if (!v.is_object() || !v.contains("op") || !v["op"].is_string()) {
        ctx.Error("expected a call {\"target\": path, \"op\": name, \"arg\": value}, got " + v.dump());
        return false;
    }
    field.op = v["op"].get<std::string>();
    // Taken before ctx.jsonPath is moved to the parts below, so it names the call itself.
    field.origin = {ctx.file, ctx.jsonPath};
    std::string base = ctx.jsonPath;
    bool ok = true;
    // Unknown keys do not stop the reading, so one load reports all of them along with errors in
    // the known parts.
    for (auto& [key, value] : v.items()) {
        if (key != "target" && key != "op" && key != "arg") {
            ctx.jsonPath = base + "." + key;
            ctx.Error("unknown key in a call");
            ok = false;
        }
    }
    ctx.jsonPath = base + ".target";
    if (v.contains("target"))
        ok = SetObjectRef(v["target"], ctx, [&field](Object* o) { field.target = Ref<Object>(o); }) && ok;
    else
        ctx.Error("a call needs a target");
    // The reader stands to the left of "&& ok" so that it still runs after an earlier error.
    // Without "arg" the field keeps the argument it had.
    ctx.jsonPath = base + ".arg";
    if (v.contains("arg"))
        ok = FieldTraits<Arg>::Set(field.arg, v["arg"], ctx) && ok;
    ctx.jsonPath = base;
    return ok;
}

} // namespace kap
