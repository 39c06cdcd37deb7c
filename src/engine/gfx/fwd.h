#pragma once
// Forward declarations of the gfx folder, for headers that only pass these types around.

namespace kap {

struct Color32;
struct IntRect;
class Texture;
class TextureUploader;
struct Sprite;
class SpriteRenderer;
class Camera;
class ScreenCapture;

} // namespace kap
