/*
 * Keeps one map entry per path, marked with the file's size and time and the screen serial.
 * Prefetch fills an entry with a running decode; Load collects that result or decodes on the spot.
 * Both first drop entries of other screens. The map has no lock, so only LoadPng runs on the
 * worker.
 */
#include "engine/gfx/PictureCache.h"

#include "engine/gfx/PngCodec.h"

namespace kap {

namespace fs = std::filesystem;

PictureCache::PictureCache(Engine& engine) : engine_(engine) { engine.AddSystem(Phase::Input, this); }

// Decodes still running write into their own memory; waiting for them here keeps a closing
// program from ending while a worker still runs.
PictureCache::~PictureCache() {
    engine_.RemoveSystem(this);
    for (auto& [path, entry] : entries_)
        if (entry.pending.valid())
            entry.pending.wait();
}

PictureCache& PictureCache::For(Engine& engine) { return engine.Get<PictureCache>(); }

bool PictureCache::StampOf(const fs::path& file, Stamp& out) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return false;
    out.size = fs::file_size(file, ec);
    if (ec)
        return false;
    out.time = fs::last_write_time(file, ec);
    return !ec;
}

void PictureCache::ForgetEarlierScreens() {
    const uint64_t screen = engine_.ScreenSerial();
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.screen == screen) {
            ++it;
            continue;
        }
        if (it->second.pending.valid())
            it->second.pending.wait();
        it = entries_.erase(it);
    }
}

void PictureCache::Step(Engine&, Phase) {
    if (!entries_.empty())
        ForgetEarlierScreens();
}

void PictureCache::Prefetch(const fs::path& file) {
    ForgetEarlierScreens();
    Stamp stamp;
    if (!StampOf(file, stamp))
        return;
    auto it = entries_.find(file);
    // A file that failed to decode also matches here, so it is not tried again until its stamp or
    // the screen changes.
    if (it != entries_.end() && it->second.stamp == stamp)
        return;
    Entry& entry = entries_[file];
    // Replacing an entry whose decode still runs blocks here, since the last future of a
    // std::async task waits for it.
    entry = Entry{};
    entry.stamp = stamp;
    entry.screen = engine_.ScreenSerial();
    ++decodes_;
    // The path is captured by copy because the worker can outlive the caller's argument.
    entry.pending = std::async(std::launch::async, [file] { return LoadPng(file); }).share();
}

std::shared_ptr<Texture> PictureCache::Load(const fs::path& file) {
    ForgetEarlierScreens();
    Stamp stamp;
    if (!StampOf(file, stamp)) {
        entries_.erase(file);
        return nullptr;
    }
    auto it = entries_.find(file);
    if (it == entries_.end() || !(it->second.stamp == stamp)) {
        Entry& entry = entries_[file];
        entry = Entry{};
        entry.stamp = stamp;
        entry.screen = engine_.ScreenSerial();
        ++decodes_;
        entry.texture = LoadPng(file);
        entry.broken = !entry.texture;
        return entry.texture;
    }
    Entry& entry = it->second;
    if (entry.pending.valid()) {
        entry.texture = entry.pending.get();
        // Emptied so that later calls return the texture, or null after a failed decode, without
        // asking the future again.
        entry.pending = {};
        entry.broken = !entry.texture;
    }
    return entry.texture;
}

} // namespace kap
