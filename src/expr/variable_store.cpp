#include "expr/variable_store.h"

#include <algorithm>
#include <cstdint>

#include "conditions/conditions.h"
#include "expr/system_variables.h"
#include "interpreter.h"
#include "text/char_classes.h"
#include "text/tokenizer.h"

namespace korven {

namespace {

// FNV-1a over the upper-cased bytes, its high bits folded into the low
// ones that pick the slot.
std::size_t nameHash(std::string_view name) {
    std::uint64_t hash = 14695981039346656037u;
    for (char c : name) {
        hash ^= byteOf(toUpperAscii(c));
        hash *= 1099511628211u;
    }
    return static_cast<std::size_t>(hash ^ (hash >> 32));
}

constexpr std::size_t firstSlotCount = 16;

std::string foldedKey(std::string_view name) {
    std::string key(name);
    for (char& c : key) c = toUpperAscii(c);
    return key;
}

// The stored key is folded already: only the name needs folding.
bool keyMatches(std::string_view key, std::string_view name) {
    if (key.size() != name.size()) return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (key[i] != toUpperAscii(name[i])) return false;
    }
    return true;
}

}  // namespace

std::size_t NameIndex::find(std::string_view name) const {
    if (slots.empty()) return absent;
    std::size_t hash = nameHash(name);
    std::size_t mask = slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots[i];
        if (slot.entry == 0) return absent;
        const Entry& entry = entries[slot.entry - 1];
        if (slot.hash == hash && keyMatches(entry.key, name)) return entry.position;
    }
}

void NameIndex::insert(std::string_view name, std::size_t position) {
    if (find(name) != absent) return;
    // At most half the slots are used, so every probe meets an empty one.
    if ((entries.size() + 1) * 2 > slots.size()) grow();
    std::size_t hash = nameHash(name);
    std::size_t mask = slots.size() - 1;
    std::size_t i = hash & mask;
    while (slots[i].entry != 0) i = (i + 1) & mask;
    entries.push_back({foldedKey(name), position});
    slots[i] = {hash, entries.size()};
}

void NameIndex::grow() {
    std::vector<Slot> old = std::move(slots);
    slots.assign(old.empty() ? firstSlotCount : old.size() * 2, Slot{0, 0});
    std::size_t mask = slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.entry == 0) continue;
        std::size_t i = slot.hash & mask;
        while (slots[i].entry != 0) i = (i + 1) & mask;
        slots[i] = slot;
    }
}

void NameIndex::clear() {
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

std::shared_ptr<Variable> VariableTable::find(std::string_view name) const {
    const std::shared_ptr<Variable>* handle = findHandle(name);
    return handle ? *handle : nullptr;
}

const std::shared_ptr<Variable>* VariableTable::findHandle(std::string_view name) const {
    std::size_t found = index.find(name);
    return found == NameIndex::absent ? nullptr : &order[found];
}

const std::shared_ptr<Variable>& VariableTable::append(std::shared_ptr<Variable> variable) {
    index.insert(variable->name, order.size());
    order.push_back(std::move(variable));
    return order.back();
}

const std::shared_ptr<Variable>& VariableTable::append(std::string_view name) {
    std::shared_ptr<Variable> variable;
    if (spare.empty()) {
        variable = std::make_shared<Variable>();
    } else {
        variable = std::move(spare.back());
        spare.pop_back();
    }
    variable->name.assign(name);
    return append(std::move(variable));
}

void VariableTable::rebind(std::string_view name, std::shared_ptr<Variable> target) {
    std::size_t position = index.find(name);
    if (position != NameIndex::absent) {
        order[position] = std::move(target);
        return;
    }
    index.insert(name, order.size());
    order.push_back(std::move(target));
}

void VariableTable::clear() {
    constexpr std::size_t keptRecords = 64;
    for (std::shared_ptr<Variable>& variable : order) {
        if (spare.size() == keptRecords) break;
        if (variable.use_count() != 1) continue;
        variable->value.clear();
        variable->hasValue = false;
        spare.push_back(std::move(variable));
    }
    order.clear();
    index.clear();
}

std::shared_ptr<Variable> AliasTable::find(std::string_view name) const {
    const std::shared_ptr<Variable>* handle = findHandle(name);
    return handle ? *handle : nullptr;
}

const std::shared_ptr<Variable>* AliasTable::findHandle(std::string_view name) const {
    std::size_t found = index.find(name);
    return found == NameIndex::absent ? nullptr : &targets[found];
}

void AliasTable::append(std::string_view name, std::shared_ptr<Variable> target) {
    index.insert(name, targets.size());
    names.emplace_back(name);
    targets.push_back(std::move(target));
}

void AliasTable::clear() {
    names.clear();
    targets.clear();
    index.clear();
}

VariableTable VariableStore::takeTable() {
    if (spareTables.empty()) return VariableTable();
    VariableTable table = std::move(spareTables.back());
    spareTables.pop_back();
    return table;
}

void VariableStore::giveBackTable(VariableTable table) {
    constexpr std::size_t keptTables = 16;
    if (spareTables.size() == keptTables) return;
    table.clear();
    spareTables.push_back(std::move(table));
}

void VariableStore::clear() {
    localVariables.clear();
    globalAliases.clear();
    globalDeclarations.clear();
    namedGlobals.clear();
    callerVariables = nullptr;
}

namespace {

// A name that reads or writes lastcc or maxcc first settles the texts the
// two variables are owed.
void settleMirrors(Interpreter& in, std::string_view name) {
    if (!in.codes.lastccOwed && !in.codes.maxccOwed) return;
    if (equalsIgnoreCase(name, "lastcc") || equalsIgnoreCase(name, "maxcc")) writeOwedMirrors(in);
}

const std::shared_ptr<Variable>* findVisible(const VariableStore& store, std::string_view name) {
    if (const auto* local = store.localVariables.findHandle(name)) return local;
    if (const auto* alias = store.globalAliases.findHandle(name)) return alias;
    return store.namedGlobals.findHandle(name);
}

}  // namespace

bool assignmentOutlivesScope(const VariableStore& store, std::string_view name) {
    return !store.localVariables.contains(name) &&
           (store.globalAliases.contains(name) || store.namedGlobals.contains(name));
}

std::string lookupVariable(Interpreter& in, std::string_view name) {
    if (auto system = findSystemVariable(name)) return readSystemVariable(in, *system);
    settleMirrors(in, name);
    const auto* handle = findVisible(in.store, name);
    return handle && (*handle)->hasValue ? (*handle)->value : std::string();
}

std::string_view variableValue(Interpreter& in, std::string_view name, std::string& scratch) {
    if (auto system = findSystemVariable(name)) {
        scratch = readSystemVariable(in, *system);
        return scratch;
    }
    settleMirrors(in, name);
    const auto* handle = findVisible(in.store, name);
    return handle && (*handle)->hasValue ? std::string_view((*handle)->value) : std::string_view();
}

const std::shared_ptr<Variable>* assignVariable(Interpreter& in, std::string_view name, std::string_view value) {
    if (auto system = findSystemVariable(name)) {
        assignSystemVariable(in, *system, value);
        return nullptr;
    }
    settleMirrors(in, name);
    // The table's own handle: an assignment takes no share of the record.
    const std::shared_ptr<Variable>* handle = findVisible(in.store, name);
    if (!handle) handle = &in.store.localVariables.append(name);
    (*handle)->value.assign(value);
    (*handle)->hasValue = true;
    return handle;
}

}  // namespace korven
