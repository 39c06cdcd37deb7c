/*
 * Draws the engine's current frame off screen and hands it out as a PNG file or as a texture. Both
 * ways go through DrawRgba, which builds a target and a renderer for a single picture and drops
 * them on return. An empty pixel vector means failure, which the callers pass on as false or null.
 */
#include "app/SdlScreenCapture.h"

#include "app/SdlRenderer.h"
#include "app/SoftwareTarget.h"
#include "engine/gfx/PngCodec.h"
#include "engine/gfx/Texture.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"

#include <algorithm>

namespace kap {

SdlScreenCapture::SdlScreenCapture(Engine& engine, int width, int height) : engine_(engine) {
    SetScreenSize(width, height);
}

void SdlScreenCapture::SetScreenSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

std::vector<uint8_t> SdlScreenCapture::DrawRgba(int factor) {
    if (factor < kMinFactor || factor > kMaxFactor) {
        LogError("screen capture: the size factor " + std::to_string(factor) + " is not between " +
                 std::to_string(kMinFactor) + " and " + std::to_string(kMaxFactor));
        return {};
    }
    // Declared before the renderer so that it is destroyed after it: SdlRenderer only borrows the
    // SDL renderer it gets from here.
    SoftwareTarget target(width_ * factor, height_ * factor);
    if (!target.Valid())
        return {};
    // A renderer of its own: whole uploads, so the window's record of changed pixels stays.
    SdlRenderer renderer(target.Renderer(), UploadMode::Whole);
    renderer.DrawFrame(engine_);
    return target.ReadRgba();
}

bool SdlScreenCapture::CaptureToPng(const std::filesystem::path& path, int factor) {
    if (path.empty()) {
        LogError("screen capture: no file name");
        return false;
    }
    std::filesystem::path file = path;
    if (file.is_relative() && !engine_.services.dataDir.empty())
        file = std::filesystem::path(engine_.services.dataDir) / file;
    std::vector<uint8_t> rgba = DrawRgba(factor);
    if (rgba.empty())
        return false;
    // Must match the size DrawRgba used: 750 x 1334 at factor 2 gives 1500 x 2668.
    int w = width_ * factor, h = height_ * factor;
    std::vector<uint8_t> rgb = RgbFromRgba(rgba.data(), w, h);
    std::vector<uint8_t> png = EncodePngRgb(rgb.data(), w, h);
    if (png.empty())
        return false;
    // Folders are made only once the PNG is encoded, so a failed drawing leaves none behind.
    if (file.has_parent_path() && !CreateFolders(file.parent_path()))
        return false;
    if (!WriteFileAtomic(file, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()))) {
        LogError("screen capture: cannot write " + file.string());
        return false;
    }
    LogInfo("screen capture " + std::to_string(w) + " x " + std::to_string(h) + " written to " + file.string());
    return true;
}

std::shared_ptr<Texture> SdlScreenCapture::CaptureRgb() {
    std::vector<uint8_t> rgba = DrawRgba(1);
    if (rgba.empty())
        return nullptr;
    // Alpha sits at bytes 3, 7, 11 and so on; 255 makes each pixel opaque while the texture keeps
    // four channels.
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    auto texture = std::make_shared<Texture>();
    if (!texture->Assign(width_, height_, std::move(rgba)))
        return nullptr;
    return texture;
}

} // namespace kap
