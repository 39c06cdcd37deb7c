#pragma once
// Forward declarations of the gfx folder, for headers that only pass these around.

namespace kap {

struct Color32;
struct IntRect;
class Texture;
class TextureUploader;
struct Sprite;
struct Image;

} // namespace kap
