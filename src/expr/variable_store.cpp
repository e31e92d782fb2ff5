#include "expr/variable_store.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <new>

#include "conditions/conditions.h"
#include "expr/evaluator.h"
#include "expr/system_variables.h"
#include "interpreter.h"
#include "text/char_classes.h"
#include "text/tokenizer.h"

namespace korven {

std::shared_ptr<Variable> VariableTable::find(std::string_view name) const {
    const std::shared_ptr<Variable>* handle = findHandle(name);
    return handle ? *handle : nullptr;
}

namespace {

constexpr std::size_t absentPosition = static_cast<std::size_t>(-1);

std::uint32_t slotHash(std::string_view name) { return static_cast<std::uint32_t>(name_index::nameHash(name)); }

}  // namespace

std::string_view VariableTable::keyAt(std::size_t position) const {
    for (const auto& [rebound, name] : reboundNames) {
        if (rebound == position) return name;
    }
    return order[position]->name;
}

std::size_t VariableTable::positionOf(std::string_view name) const {
    if (slots.empty()) return absentPosition;
    std::uint32_t hash = slotHash(name);
    std::size_t mask = slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots[i];
        if (slot.entry == 0) return absentPosition;
        if (slot.hash == hash && equalsIgnoreCase(keyAt(slot.entry - 1), name)) return slot.entry - 1;
    }
}

void VariableTable::growIndex() {
    constexpr std::size_t firstSlotCount = 16;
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

// The name is new to the table.
void VariableTable::index(std::string_view name, std::size_t position) {
    // At most half the slots are used, so every probe meets an empty one.
    if ((order.size() + 1) * 2 > slots.size()) growIndex();
    std::uint32_t hash = slotHash(name);
    std::size_t mask = slots.size() - 1;
    std::size_t i = hash & mask;
    while (slots[i].entry != 0) i = (i + 1) & mask;
    slots[i] = {hash, static_cast<std::uint32_t>(position + 1)};
}

const std::shared_ptr<Variable>* VariableTable::findHandle(std::string_view name) const {
    std::size_t position = positionOf(name);
    return position == absentPosition ? nullptr : &order[position];
}

const std::shared_ptr<Variable>& VariableTable::append(std::shared_ptr<Variable> variable) {
    generationSetAside = 0;
    if (positionOf(variable->name) == absentPosition) index(variable->name, order.size());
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
    generationSetAside = 0;
    std::size_t position = positionOf(name);
    if (position == absentPosition) {
        position = order.size();
        index(name, position);
        order.push_back(std::move(target));
    } else {
        order[position] = std::move(target);
    }
    // The record now there has a name of its own; the index keeps this one.
    for (auto& [rebound, kept] : reboundNames) {
        if (rebound == position) return;
    }
    reboundNames.emplace_back(position, std::string(name));
}

void VariableTable::clear() {
    generationSetAside = 0;
    constexpr std::size_t keptRecords = 64;
    for (std::shared_ptr<Variable>& variable : order) {
        if (spare.size() == keptRecords) break;
        if (variable.use_count() != 1) continue;
        variable->value.clear();
        variable->hasValue = false;
        variable->textOwed = false;
        variable->numberState = NumberState::Unknown;
        spare.push_back(std::move(variable));
    }
    order.clear();
    reboundNames.clear();
    // Clearing a large table's slots would cost more than the few calls
    // that reuse them gain.
    constexpr std::size_t keptSlots = 1024;
    if (slots.size() > keptSlots) {
        slots = {};
    } else {
        std::fill(slots.begin(), slots.end(), Slot{0, 0});
    }
}

std::shared_ptr<Variable> AliasTable::find(std::string_view name) const {
    const std::shared_ptr<Variable>* handle = findHandle(name);
    return handle ? *handle : nullptr;
}

const std::shared_ptr<Variable>* AliasTable::findHandle(std::string_view name) const {
    const std::size_t* found = index.find(name);
    return found ? &targets[*found] : nullptr;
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
    // Called while a call's frame is put back, memory exhaustion included:
    // a table that finds no room is simply freed.
    try {
        spareTables.push_back(std::move(table));
    } catch (const std::bad_alloc&) {
    }
}

void VariableStore::clear() {
    namesChanged();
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

const std::shared_ptr<Variable>* findVisibleVariable(const VariableStore& store, std::string_view name) {
    return findVisible(store, name);
}

NumberState numberStateOf(Variable& variable) {
    if (variable.numberState == NumberState::Unknown) {
        bool integer = variable.hasValue && isInteger(variable.value);
        variable.numberState = integer ? NumberState::Integer : NumberState::NotInteger;
        if (integer) variable.number = toInteger(variable.value);
    }
    return variable.numberState;
}

const std::string& variableText(Variable& variable) {
    if (variable.textOwed) {
        char digits[16];
        auto written = std::to_chars(digits, digits + sizeof digits, variable.number);
        variable.value.assign(digits, static_cast<std::size_t>(written.ptr - digits));
        variable.textOwed = false;
    }
    return variable.value;
}

void assignNumber(Variable& variable, std::int32_t number) {
    variable.hasValue = true;
    variable.textOwed = true;
    variable.numberState = NumberState::Integer;
    variable.number = number;
}

bool assignmentOutlivesScope(const VariableStore& store, std::string_view name) {
    if (store.globalAliases.size() == 0 && store.namedGlobals.size() == 0) return false;
    return !store.localVariables.contains(name) &&
           (store.globalAliases.contains(name) || store.namedGlobals.contains(name));
}

std::string lookupVariable(Interpreter& in, std::string_view name) {
    if (auto system = findSystemVariable(name)) return readSystemVariable(in, *system);
    settleMirrors(in, name);
    const auto* handle = findVisible(in.store, name);
    return handle && (*handle)->hasValue ? variableText(**handle) : std::string();
}

std::string_view variableValue(Interpreter& in, std::string_view name, std::string& scratch) {
    if (auto system = findSystemVariable(name)) {
        scratch = readSystemVariable(in, *system);
        return scratch;
    }
    settleMirrors(in, name);
    const auto* handle = findVisible(in.store, name);
    return handle && (*handle)->hasValue ? std::string_view(variableText(**handle)) : std::string_view();
}

const std::shared_ptr<Variable>* assignVariable(Interpreter& in, std::string_view name, std::string_view value) {
    if (auto system = findSystemVariable(name)) {
        assignSystemVariable(in, *system, value);
        return nullptr;
    }
    settleMirrors(in, name);
    // The table's own handle: an assignment takes no share of the record.
    const std::shared_ptr<Variable>* handle = findVisible(in.store, name);
    if (!handle) {
        handle = &in.store.localVariables.append(name);
        in.store.namesChanged();
    }
    assignText(**handle, value);
    return handle;
}

void assignText(Variable& variable, std::string_view value) {
    variable.value.assign(value);
    variable.hasValue = true;
    variable.textOwed = false;
    variable.numberState = NumberState::Unknown;
}

std::string_view valueText(Variable& variable) {
    return variable.hasValue ? std::string_view(variableText(variable)) : std::string_view();
}

void writeOwedMirrors(Interpreter& in) {
    ConditionCodes& codes = in.codes;
    // Both debts are cleared first: the assignments below come back here.
    bool maxccOwed = codes.maxccOwed;
    bool lastccOwed = codes.lastccOwed;
    codes.maxccOwed = codes.lastccOwed = false;
    if (maxccOwed) assignVariable(in, "maxcc", std::to_string(codes.owedMaxcc));
    if (lastccOwed) assignVariable(in, "lastcc", std::to_string(codes.owedLastcc));
}

}  // namespace korven
