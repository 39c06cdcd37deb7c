#pragma once
// A small least-recently-used cache, bounded both by entry count and by a total cost (bytes).
// Entries are found by a precomputed hash plus an equality test against a probe, so a lookup
// needs no copy of the key (a label's text is checked in place every frame).

#include <cstddef>
#include <list>
#include <unordered_map>
#include <utility>

namespace kap {

template <class Key, class Value>
class LruCache {
public:
    LruCache(size_t maxEntries, size_t maxCost) : maxEntries_(maxEntries), maxCost_(maxCost) {}

    // Probe must compare with Key by `key == probe`.
    template <class Probe>
    Value* Find(size_t hash, const Probe& probe) {
        auto it = index_.find(hash);
        if (it == index_.end() || !(it->second->key == probe)) return nullptr;
        entries_.splice(entries_.begin(), entries_, it->second);
        return &it->second->value;
    }

    // An entry with the same hash is replaced (a hash collision costs a miss, never a wrong hit).
    // The newest entry always stays, even when it alone is over the limits.
    void Insert(size_t hash, Key key, Value value, size_t cost) {
        if (auto it = index_.find(hash); it != index_.end()) {
            cost_ -= it->second->cost;
            entries_.erase(it->second);
            index_.erase(it);
        }
        entries_.push_front({hash, std::move(key), std::move(value), cost});
        index_[hash] = entries_.begin();
        cost_ += cost;
        Trim();
    }

    void SetLimits(size_t maxEntries, size_t maxCost) {
        maxEntries_ = maxEntries;
        maxCost_ = maxCost;
        Trim();
    }

    void Clear() {
        entries_.clear();
        index_.clear();
        cost_ = 0;
    }

    size_t Size() const { return entries_.size(); }
    size_t Cost() const { return cost_; }

private:
    struct Entry {
        size_t hash;
        Key key;
        Value value;
        size_t cost;
    };

    void Trim() {
        while (entries_.size() > 1 && (entries_.size() > maxEntries_ || cost_ > maxCost_)) {
            cost_ -= entries_.back().cost;
            index_.erase(entries_.back().hash);
            entries_.pop_back();
        }
    }

    size_t maxEntries_, maxCost_;
    size_t cost_ = 0;
    std::list<Entry> entries_;  // most recently used first
    std::unordered_map<size_t, typename std::list<Entry>::iterator> index_;
};

} // namespace kap
