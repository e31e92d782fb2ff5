#pragma once
// The one index by name of variables, labels, allocations and keywords:
// names compare without regard to ASCII case, and a lookup neither scans
// nor builds an upper-cased copy of the name. An open-addressed hash table
// of a power-of-two size, at most half full, so that a lookup is a hash, a
// mask and usually one comparison.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/case_fold.h"

namespace korven {

namespace name_index {

// FNV-1a over the upper-cased bytes, its high bits folded into the low
// ones that pick the slot.
inline std::size_t nameHash(std::string_view name) {
    std::uint64_t hash = 14695981039346656037u;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(toUpperAscii(c));
        hash *= 1099511628211u;
    }
    return static_cast<std::size_t>(hash ^ (hash >> 32));
}

// The stored key is folded already: only the name needs folding.
inline bool keyMatches(std::string_view key, std::string_view name) {
    if (key.size() != name.size()) return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (key[i] != toUpperAscii(name[i])) return false;
    }
    return true;
}

// The open-addressed slots both name indexes use: a slot holds a hash and
// an entry number + 1 (0 for an empty slot); a name is found by probing on
// from the slot its hash picks.
struct Slot {
    std::uint32_t hash;
    std::uint32_t entry;
};

// Puts slot in the first empty place of its probe run.
inline void placeSlot(std::vector<Slot>& slots, Slot slot) {
    std::size_t mask = slots.size() - 1;
    std::size_t i = slot.hash & mask;
    while (slots[i].entry != 0) i = (i + 1) & mask;
    slots[i] = slot;
}

// Doubles the slots (or makes the first firstCount) and places them again.
inline void growSlots(std::vector<Slot>& slots, std::size_t firstCount) {
    std::vector<Slot> old = std::move(slots);
    slots.assign(old.empty() ? firstCount : old.size() * 2, Slot{0, 0});
    for (const Slot& slot : old) {
        if (slot.entry != 0) placeSlot(slots, slot);
    }
}

}  // namespace name_index

template <typename Value>
class NameIndex {
public:
    // The value stored under the name, or nullptr.
    const Value* find(std::string_view name) const {
        std::size_t slot = slotOf(name);
        return slot == noSlot ? nullptr : &entries[slots[slot].entry - 1].value;
    }
    bool contains(std::string_view name) const { return slotOf(name) != noSlot; }

    // A name already present keeps its first value: false then.
    bool insert(std::string_view name, Value value) {
        if (contains(name)) return false;
        // At most half the slots are used, so every probe meets an empty one.
        if ((entries.size() + 1) * 2 > slots.size()) grow();
        std::size_t hash = name_index::nameHash(name);
        entries.push_back({upperCased(name), std::move(value)});
        name_index::placeSlot(slots, {slotHash(hash), static_cast<std::uint32_t>(entries.size())});
        return true;
    }

    void erase(std::string_view name) {
        std::size_t slot = slotOf(name);
        if (slot == noSlot) return;
        std::size_t entry = slots[slot].entry;
        removeSlot(slot);
        // The last entry takes the place of the one erased.
        std::size_t last = entries.size();
        if (entry != last) {
            slots[slotOfEntry(last)].entry = static_cast<std::uint32_t>(entry);
            entries[entry - 1] = std::move(entries.back());
        }
        entries.pop_back();
    }

    std::size_t size() const { return entries.size(); }
    // Forgets every name; a small table keeps its slots for reuse.
    void clear() {
        entries.clear();
        // Clearing a large table's slots would cost more than the few calls
        // that reuse them gain.
        constexpr std::size_t keptSlots = 1024;
        if (slots.size() > keptSlots) {
            slots = {};
        } else {
            std::fill(slots.begin(), slots.end(), Slot{0, 0});
        }
    }

private:
    static constexpr std::size_t noSlot = static_cast<std::size_t>(-1);
    static constexpr std::size_t firstSlotCount = 16;

    struct Entry {
        std::string key;   // upper-cased
        Value value;
    };
    // Eight bytes, so that a large index (a script's labels) touches half
    // the memory: the hash's low half picks the slot of any table below
    // 2^32 slots, and no index holds 2^32 names.
    using Slot = name_index::Slot;
    static std::uint32_t slotHash(std::size_t hash) { return static_cast<std::uint32_t>(hash); }

    std::size_t slotOf(std::string_view name) const {
        if (slots.empty()) return noSlot;
        std::size_t hash = name_index::nameHash(name);
        std::size_t mask = slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots[i];
            if (slot.entry == 0) return noSlot;
            if (slot.hash == slotHash(hash) && name_index::keyMatches(entries[slot.entry - 1].key, name)) return i;
        }
    }

    std::size_t slotOfEntry(std::size_t entry) const {
        std::size_t mask = slots.size() - 1;
        std::size_t i = name_index::nameHash(entries[entry - 1].key) & mask;
        while (slots[i].entry != entry) i = (i + 1) & mask;
        return i;
    }

    // Empties the slot and moves later slots of the same probe run back, so
    // that no run is broken by the hole.
    void removeSlot(std::size_t hole) {
        std::size_t mask = slots.size() - 1;
        for (std::size_t j = (hole + 1) & mask; slots[j].entry != 0; j = (j + 1) & mask) {
            std::size_t home = slots[j].hash & mask;
            bool reachesHole = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
            if (reachesHole) {
                slots[hole] = slots[j];
                hole = j;
            }
        }
        slots[hole] = {0, 0};
    }

    void grow() { name_index::growSlots(slots, firstSlotCount); }

    std::vector<Entry> entries;
    std::vector<Slot> slots;
};

}  // namespace korven
