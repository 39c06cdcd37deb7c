#pragma once
// Fields that name a resource: a template ("UI/weiter/..."), a sprite, a sound or a font.
// Content gives the resource name; the loader fills in the loaded resource.

#include "engine/scene/fwd.h"

#include <memory>
#include <string>

namespace kap {

struct TemplateRef {
    std::string name;
    std::shared_ptr<Object> object;  // the loaded template, shared with the resource cache
    Object* Get() const { return object.get(); }
    explicit operator bool() const { return object != nullptr; }
};

struct SpriteRef {
    std::string name;
    std::shared_ptr<Sprite> sprite;
    explicit operator bool() const { return sprite != nullptr; }
};

struct ClipRef {
    std::string name;
    std::shared_ptr<AudioClip> clip;
    explicit operator bool() const { return clip != nullptr; }
};

struct FontRef {
    std::string name;  // a font resource name such as "DejaVuSans"
    explicit operator bool() const { return !name.empty(); }
};

} // namespace kap
