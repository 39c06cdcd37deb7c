#include "engine/gfx/PictureCache.h"

#include "engine/gfx/PngCodec.h"

namespace kap {

namespace fs = std::filesystem;

PictureCache::PictureCache(Engine&) {}

// Decodes still running keep their own copy of the path and end on their own; waiting for them
// here keeps a closing program from freeing what they write into.
PictureCache::~PictureCache() {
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

void PictureCache::Prefetch(const fs::path& file) {
    Stamp stamp;
    if (!StampOf(file, stamp))
        return;
    auto it = entries_.find(file);
    if (it != entries_.end() && it->second.stamp == stamp &&
        (it->second.pending.valid() || !it->second.texture.expired() || it->second.broken))
        return;
    Entry& entry = entries_[file];
    entry.stamp = stamp;
    entry.texture.reset();
    entry.broken = false;
    ++decodes_;
    entry.pending = std::async(std::launch::async, [file] { return LoadPng(file); }).share();
}

std::shared_ptr<Texture> PictureCache::Load(const fs::path& file) {
    Stamp stamp;
    if (!StampOf(file, stamp)) {
        entries_.erase(file);
        return nullptr;
    }
    auto it = entries_.find(file);
    if (it != entries_.end() && it->second.stamp == stamp) {
        Entry& entry = it->second;
        if (entry.pending.valid()) {
            auto texture = entry.pending.get();
            entry.pending = {};
            entry.texture = texture;
            entry.broken = !texture;
            return texture;
        }
        if (entry.broken)
            return nullptr;
        if (auto texture = entry.texture.lock())
            return texture;
    }
    Entry& entry = entries_[file];
    entry.stamp = stamp;
    entry.pending = {};
    ++decodes_;
    auto texture = LoadPng(file);
    entry.texture = texture;
    entry.broken = !texture;
    return texture;
}

} // namespace kap
