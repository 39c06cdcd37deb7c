#pragma once
// Pictures of the user folder, decoded once per screen start.
//
// A reader's drawing is a 2000 x 2000 PNG, and several behaviours of one screen show the same
// file (the ship, its small copies on the displays, the projectile's template). The cache decodes
// each file once while a screen runs and hands every caller the same pixels; callers that need a
// smaller copy make it from those. The pictures are held until another screen is loaded, then
// let go, so the next screen start reads the files afresh (a drawing changed in between is seen).
// A file that changed on disk during a screen (other size or time) is decoded anew.
//
// Prefetch starts decoding on a worker thread, so the behaviours of a screen can start every
// picture they will need when they wake (Awake) and pick them up before the first frame
// (Start): two pictures then decode side by side. Load waits for a prefetch in flight.
// Everything is called on the main thread; only the decoding runs elsewhere.

#include "engine/gfx/Texture.h"
#include "engine/scene/Engine.h"

#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <memory>

namespace kap {

class PictureCache : public EngineExtension, public FrameSystem {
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

    // Lets go of the pictures of an earlier screen.
    void Step(Engine& engine, Phase phase) override;

private:
    struct Stamp {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    struct Entry {
        Stamp stamp;
        uint64_t screen = 0;
        std::shared_future<std::shared_ptr<Texture>> pending;  // valid while not picked up
        std::shared_ptr<Texture> texture;
        bool broken = false;  // the file with this stamp did not decode
    };
    static bool StampOf(const std::filesystem::path& file, Stamp& out);
    void ForgetEarlierScreens();

    Engine& engine_;
    std::map<std::filesystem::path, Entry> entries_;
    int decodes_ = 0;
};

} // namespace kap
