#pragma once
// WeightedRandomList<T>: items with integer weights, drawn one at a time through the shared
// random source. Entries are drawn in insertion order: the draw r is uniform in 1..sum of the
// weights and picks the first entry whose running total reaches r, so ties go to the earlier
// entry and a weight of 0 is never drawn on its own. Weights are used unchanged (nothing
// clamps them); sums wrap around like 32-bit integers.
//
// Drawing removes nothing; draw without repetition by calling Remove with the drawn item.
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"

template <typename T>
class WeightedRandomList {
public:
    struct Entry {
        T item{};
        std::int32_t weight = 0;  // relative chance

        void VisitFields(platform::FieldVisitor& v) {
            v.Visit("item", item);
            v.Visit("weight", weight);
        }
    };

    std::vector<Entry>& Entries() { return _entries; }
    const std::vector<Entry>& Entries() const { return _entries; }
    int Count() const { return static_cast<int>(_entries.size()); }

    void Add(T item, std::int32_t weight) { _entries.push_back(Entry{std::move(item), weight}); }
    // Throws std::out_of_range for an index outside the list.
    void RemoveAt(int index) {
        if (index < 0 || index >= Count()) throw std::out_of_range("WeightedRandomList::RemoveAt: index out of range");
        _entries.erase(_entries.begin() + index);
    }
    // Removes the first entry holding the item; nothing when there is none.
    void Remove(const T& item) {
        int index = IndexOf(item);
        if (index >= 0) _entries.erase(_entries.begin() + index);
    }
    void Clear() { _entries.clear(); }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }
    int IndexOf(const T& item) const {
        for (std::size_t i = 0; i < _entries.size(); ++i)
            if (_entries[i].item == item) return static_cast<int>(i);
        return -1;
    }
    // The item of the first entry equal to `item`; the default value when there is none.
    T Find(const T& item) const {
        int index = IndexOf(item);
        return index >= 0 ? _entries[static_cast<std::size_t>(index)].item : T{};
    }

    // One item drawn by weight; the default value of T, with a warning, when nothing can be
    // drawn (no entries, or no positive total).
    T GetRandomItem() {
        _cumulativeWeights.assign(_entries.size(), 0);
        std::uint32_t running = 0;  // unsigned, so overflow wraps instead of being undefined
        for (std::size_t i = 0; i < _entries.size(); ++i) {
            running += static_cast<std::uint32_t>(_entries[i].weight);
            _cumulativeWeights[i] = static_cast<std::int32_t>(running);
        }
        // r in 1..sum: the integer draw excludes its maximum, sum + 1. An empty range (sum + 1
        // not above 1) gives 1 without consuming a draw.
        auto upper = static_cast<std::int32_t>(running + 1u);
        std::int32_t r = upper > 1 ? platform::Random::Range(1, upper) : 1;
        for (std::size_t i = 0; i < _cumulativeWeights.size(); ++i)
            if (_cumulativeWeights[i] >= r) return _entries[i].item;
        platform::Log::Warning("core", "Could not get random object.");
        return T{};
    }

    void VisitFields(platform::FieldVisitor& v) { v.Visit("_entries", _entries); }

private:
    std::vector<Entry> _entries;
    std::vector<std::int32_t> _cumulativeWeights;  // rebuilt before every draw
};
