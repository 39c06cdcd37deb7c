#pragma once
// Pictures of the user folder, decoded once while a screen uses them.
//
// A reader's drawing is a 2000 x 2000 PNG; several behaviours of one screen show the same file
// (the ship and its small copies, the projectile and its template). The cache decodes each file
// once and hands every caller the same texture, so the sprites made from it (each with its own
// pixels per unit) share the pixels. Entries are weak: when the last sprite of a picture goes
// with its screen, the pixels are freed, and the next screen start decodes the file again. A
// file that changed on disk (same name, other size or time) is decoded anew.
//
// Prefetch starts decoding on a worker thread, so behaviours can start every picture they will
// need when they wake (Awake) and pick them up before the first frame (Start): two pictures then
// decode side by side. Load waits for a prefetch in flight. Everything is called on the main
// thread; only the decoding itself runs elsewhere.

#include "engine/gfx/Texture.h"
#include "engine/scene/Engine.h"

#include <filesystem>
#include <future>
#include <map>
#include <memory>

namespace kap {

class PictureCache : public EngineExtension {
public:
    explicit PictureCache(Engine& engine);
    ~PictureCache() override;

    static PictureCache& For(Engine& engine);

    // Starts decoding the file unless it is decoded or decoding already. A missing file starts
    // nothing.
    void Prefetch(const std::filesystem::path& file);
    // The decoded picture (waiting for a prefetch in flight; decoding here when none was
    // started); null for a missing file or one that is not a valid PNG (logged).
    std::shared_ptr<Texture> Load(const std::filesystem::path& file);

    // How many decodes were started since the cache was made (tests and benchmarks).
    int Decodes() const { return decodes_; }

private:
    struct Stamp {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    struct Entry {
        Stamp stamp;
        std::shared_future<std::shared_ptr<Texture>> pending;  // valid while not picked up
        std::weak_ptr<Texture> texture;
        bool broken = false;  // the file with this stamp did not decode
    };
    static bool StampOf(const std::filesystem::path& file, Stamp& out);

    std::map<std::filesystem::path, Entry> entries_;
    int decodes_ = 0;
};

} // namespace kap
