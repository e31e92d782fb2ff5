#pragma once
// The hash of names that every index by name uses, and the one index of
// labels, allocations, keywords and aliases (the variable tables chain
// their records in an index of their own): names compare without regard
// to ASCII case, and a lookup neither scans nor builds an upper-cased copy
// of the name. An open-addressed hash table of a power-of-two size, at
// most half full, so that a lookup is a hash, a mask and usually one
// comparison.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/case_fold.h"
#include "text/char_classes.h"

namespace korven {

namespace name_index {

// Names that are equal without regard to case hash alike: each byte is
// taken with its case bit cleared, eight bytes at a time. Bytes one case
// bit apart that are not letters hash alike too, and the comparison tells
// them apart.
inline std::uint32_t stemHash(std::string_view name) {
    constexpr std::uint64_t caseBits = 0xDFDFDFDFDFDFDFDFu;
    constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15u;
    std::uint64_t hash = name.size() * multiplier;
    std::size_t pos = 0;
    for (; pos + 8 <= name.size(); pos += 8) {
        std::uint64_t word;
        std::memcpy(&word, name.data() + pos, 8);
        hash = (hash ^ (word & caseBits)) * multiplier;
        hash ^= hash >> 29;
    }
    if (pos < name.size()) {
        // Most names are shorter than a word: their bytes are gathered in
        // place rather than by a call to copy a few bytes.
        std::uint64_t word = 0;
        for (std::size_t i = pos; i < name.size(); ++i) {
            word |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * (i - pos));
        }
        hash = (hash ^ (word & caseBits)) * multiplier;
        hash ^= hash >> 29;
    }
    hash *= multiplier;
    return static_cast<std::uint32_t>(hash >> 32);
}

// Every bit of the result depends on every bit of the number, so that
// whatever bits of it pick a slot, numbers near each other do not pick
// slots near each other.
inline std::uint32_t scatter(std::uint32_t number) {
    number ^= number >> 16;
    number *= 0x85EBCA6Bu;
    number ^= number >> 13;
    number *= 0xC2B2AE35u;
    number ^= number >> 16;
    return number;
}

// Scripts make rows of variables by name, V1, V2, ...: a name's trailing
// digits (the last nine at most) are read as a number, and names whose
// numbers differ only in their last four bits hash to neighbouring slots,
// so that a loop over a row reads the index nearly in order instead of at
// random. The rest of the number is scattered, so that a row whose numbers
// step by a power of two still spreads over every slot. Equal names hash
// alike: their rests are equal without regard to case, their numbers equal.
inline std::uint32_t nameHash(std::string_view name) {
    constexpr std::size_t mostDigits = 9;
    std::size_t stem = name.size();
    std::uint32_t number = 0;
    std::uint32_t scale = 1;
    while (stem > 0 && name.size() - stem < mostDigits && isDigit(name[stem - 1])) {
        --stem;
        number += static_cast<std::uint32_t>(name[stem] - '0') * scale;
        scale *= 10;
    }
    // A group of neighbours starts at a place of its own within its run of
    // slots (picked by bits of the scattered group the run is not), so that
    // a row that steps by sixteen or a multiple uses every slot of a run.
    constexpr std::uint32_t neighbours = 16;
    std::uint32_t group = scatter(number / neighbours);
    std::uint32_t place = (number + (group >> 28)) % neighbours;
    return stemHash(std::string_view(name.data(), stem)) + group * neighbours + place;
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

// Doubles the slots (or makes the first firstCount) and places them again,
// in the order they stand, so that a run of neighbours is written in order.
// The old slots stay until the new ones are made: a table that cannot grow
// keeps its index.
inline void growSlots(std::vector<Slot>& slots, std::size_t firstCount) {
    std::vector<Slot> grown(slots.empty() ? firstCount : slots.size() * 2, Slot{0, 0});
    for (const Slot& slot : slots) {
        if (slot.entry != 0) placeSlot(grown, slot);
    }
    slots.swap(grown);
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
        std::uint32_t hash = name_index::nameHash(name);
        entries.push_back({upperCased(name), std::move(value)});
        name_index::placeSlot(slots, {hash, static_cast<std::uint32_t>(entries.size())});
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
    // the memory: no index holds 2^32 names.
    using Slot = name_index::Slot;

    std::size_t slotOf(std::string_view name) const {
        if (slots.empty()) return noSlot;
        std::uint32_t hash = name_index::nameHash(name);
        std::size_t mask = slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots[i];
            if (slot.entry == 0) return noSlot;
            if (slot.hash == hash && name_index::keyMatches(entries[slot.entry - 1].key, name)) return i;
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
