#include "expr/variable_store.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "conditions/conditions.h"
#include "expr/evaluator.h"
#include "expr/system_variables.h"
#include "interpreter.h"
#include "text/char_classes.h"
#include "text/tokenizer.h"

namespace korven {

namespace {

// Block k of a table holds firstBlockRecords << k records, so a table of n
// records has about log2(n) blocks, and a small one a single small block.
constexpr std::size_t firstBlockRecords = 8;

struct BlockPlace {
    std::size_t block;
    std::size_t offset;
};

BlockPlace placeOf(std::size_t position) {
    // Most tables are small: their records are all in the first block.
    if (position < firstBlockRecords) return {0, position};
    std::size_t unit = position / firstBlockRecords + 1;
    std::size_t block = static_cast<std::size_t>(std::bit_width(unit)) - 1;
    return {block, position - firstBlockRecords * ((std::size_t{1} << block) - 1)};
}

std::size_t blockRecords(std::size_t block) { return firstBlockRecords << block; }

// Records of the blocks a cleared table keeps: enough for the variables of
// an ordinary procedure.
constexpr std::size_t keptBlocks = 3;
// A kept record's text block larger than this is let go when its table is
// cleared.
constexpr std::size_t keptTextCapacity = 256;

void resetRecord(Variable& variable) {
    variable.value.clear(keptTextCapacity);
    variable.name.clear(keptTextCapacity);
    variable.hasValue = false;
    variable.textOwed = false;
    variable.numberState = NumberState::Unknown;
}

}  // namespace

VariableTable::VariableTable(VariableTable&& other) noexcept
    : generationSetAside(other.generationSetAside),
      blocks(std::move(other.blocks)),
      count(other.count),
      constructed(other.constructed),
      heads(std::move(other.heads)),
      links(std::move(other.links)),
      rebound(std::move(other.rebound)) {
    other.blocks.clear();
    other.count = other.constructed = 0;
    other.heads.clear();
    other.links.clear();
    other.rebound.clear();
}

VariableTable& VariableTable::operator=(VariableTable&& other) noexcept {
    if (this == &other) return *this;
    releaseBlocks(0);
    generationSetAside = other.generationSetAside;
    blocks = std::move(other.blocks);
    count = other.count;
    constructed = other.constructed;
    heads = std::move(other.heads);
    links = std::move(other.links);
    rebound = std::move(other.rebound);
    other.blocks.clear();
    other.count = other.constructed = 0;
    other.heads.clear();
    other.links.clear();
    other.rebound.clear();
    return *this;
}

VariableTable::~VariableTable() { releaseBlocks(0); }

void VariableTable::swap(VariableTable& other) noexcept {
    std::swap(generationSetAside, other.generationSetAside);
    blocks.swap(other.blocks);
    std::swap(count, other.count);
    std::swap(constructed, other.constructed);
    heads.swap(other.heads);
    links.swap(other.links);
    rebound.swap(other.rebound);
}

// Destroys the records of the blocks from keptBlocks on and frees those
// blocks.
void VariableTable::releaseBlocks(std::size_t kept) {
    for (std::size_t block = blocks.size(); block-- > kept;) {
        std::size_t first = firstBlockRecords * ((std::size_t{1} << block) - 1);
        Variable* records = blocks[block];
        for (std::size_t position = constructed; position-- > first;) records[position - first].~Variable();
        if (constructed > first) constructed = first;
        ::operator delete(records);
        blocks.pop_back();
    }
    if (count > constructed) count = constructed;
    if (links.size() > count) links.resize(count);
}

Variable& VariableTable::ownRecord(std::size_t position) const {
    BlockPlace place = placeOf(position);
    return blocks[place.block][place.offset];
}

Variable* VariableTable::at(std::size_t position) const {
    if (!rebound.empty()) {
        auto found = std::lower_bound(rebound.begin(), rebound.end(), position,
                                      [](const auto& entry, std::size_t p) { return entry.first < p; });
        if (found != rebound.end() && found->first == position) return found->second;
    }
    return &ownRecord(position);
}

std::uint32_t VariableTable::hashOf(std::string_view name) { return name_index::nameHash(name); }

std::size_t VariableTable::positionOf(std::string_view name, std::uint32_t hash) const {
    // A table emptied for reuse keeps its heads: an empty one is not read.
    if (count == 0) return absentPosition;
    std::uint32_t entry = heads[hash & (heads.size() - 1)];
    while (entry != 0) {
        const Link& link = links[entry - 1];
        if (link.hash == hash && sameVariableName(ownRecord(entry - 1).name.view(), name)) return entry - 1;
        entry = link.next;
    }
    return absentPosition;
}

// Puts the position first in the chain of its hash.
void VariableTable::link(std::size_t position) {
    std::uint32_t& head = heads[links[position].hash & (heads.size() - 1)];
    links[position].next = head;
    head = static_cast<std::uint32_t>(position + 1);
}

// Doubles the heads and links the records again, in order of position, so
// that a row of names is written in order too.
void VariableTable::growIndex() {
    constexpr std::size_t firstHeadCount = 16;
    std::size_t size = heads.empty() ? firstHeadCount : heads.size() * 2;
    heads.assign(size, 0);
    for (std::size_t position = 0; position < count; ++position) link(position);
}

Variable* VariableTable::find(std::string_view name, std::uint32_t hash) const {
    std::size_t position = positionOf(name, hash);
    return position == absentPosition ? nullptr : at(position);
}

Variable* VariableTable::append(std::string_view name, std::uint32_t hash) {
    // Everything that can fail comes before the record is counted. A
    // position + 1 must fit a head.
    if (count + 1 >= std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
    if (count + 1 > heads.size()) growIndex();
    BlockPlace place = placeOf(count);
    if (place.block == blocks.size()) {
        blocks.reserve(blocks.size() + 1);
        blocks.push_back(static_cast<Variable*>(::operator new(blockRecords(place.block) * sizeof(Variable))));
    }
    Variable* variable = &blocks[place.block][place.offset];
    if (count == constructed) {
        new (variable) Variable();
        ++constructed;
    }
    variable->name.assign(name);
    links.push_back({hash, 0});
    generationSetAside = 0;
    link(count);
    ++count;
    return variable;
}

void VariableTable::rebind(std::string_view name, Variable* target) {
    generationSetAside = 0;
    std::uint32_t hash = hashOf(name);
    std::size_t position = positionOf(name, hash);
    // A new name gets a record of its own, which keeps the name for the index.
    if (position == absentPosition) {
        append(name, hash);
        position = count - 1;
    }
    auto found = std::lower_bound(rebound.begin(), rebound.end(), position,
                                  [](const auto& entry, std::size_t p) { return entry.first < p; });
    if (found != rebound.end() && found->first == position) {
        found->second = target;
    } else {
        rebound.insert(found, {position, target});
    }
}

void VariableTable::clear() {
    generationSetAside = 0;
    if (blocks.size() > keptBlocks) releaseBlocks(keptBlocks);
    for (std::size_t position = 0; position < count; ++position) resetRecord(ownRecord(position));
    count = 0;
    rebound.clear();
    // Clearing a large table's heads would cost more than the few calls
    // that reuse them gain.
    constexpr std::size_t keptHeads = 1024;
    if (heads.size() > keptHeads) {
        heads = {};
        links = {};
    } else if (!heads.empty()) {
        links.clear();
        std::memset(heads.data(), 0, heads.size() * sizeof(heads[0]));
    }
}

void AliasTable::append(std::string_view name, Variable* target) {
    index.insert(name, targets.size());
    targets.push_back(target);
}

void AliasTable::clear() {
    targets.clear();
    index.clear();
}

void VariableStore::setLocalsAside(VariableTable& setAside) {
    setAside.swap(localVariables);
    if (spareCount == 0 || localVariables.hasRoom()) return;
    localVariables.swap(spareTables[--spareCount]);
}

// The spares stay in their places between calls: a call constructs and
// destroys no table once there are enough.
void VariableStore::putLocalsBack(VariableTable& setAside, bool keepTable) noexcept {
    constexpr std::size_t keptTables = 16;
    if (keepTable) {
        localVariables.clear();
    } else if (spareCount < keptTables) {
        localVariables.clear();
        // A spare that finds no room is simply freed with the call's frame.
        try {
            if (spareCount == spareTables.size()) spareTables.emplace_back();
            spareTables[spareCount++].swap(localVariables);
        } catch (const std::bad_alloc&) {
        }
    }
    localVariables.swap(setAside);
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

Variable* findVisible(const VariableStore& store, std::string_view name, std::uint32_t hash) {
    if (Variable* local = store.localVariables.find(name, hash)) return local;
    if (store.globalAliases.size() != 0) {
        if (Variable* alias = store.globalAliases.find(name)) return alias;
    }
    return store.namedGlobals.find(name, hash);
}

Variable* findVisible(const VariableStore& store, std::string_view name) {
    // A name is hashed only where a table holds a variable to search.
    if (store.localVariables.size() == 0 && store.namedGlobals.size() == 0) {
        return store.globalAliases.size() != 0 ? store.globalAliases.find(name) : nullptr;
    }
    return findVisible(store, name, VariableTable::hashOf(name));
}

}  // namespace

Variable* findVisibleVariable(const VariableStore& store, std::string_view name) {
    return findVisible(store, name);
}

// What isInteger accepts (an optional "-" and digits), read in one pass
// with the value toInteger gives it.
void workOutNumber(Variable& variable) {
    std::string_view text = variable.value.view();
    std::size_t pos = !text.empty() && text[0] == '-' ? 1 : 0;
    bool integer = variable.hasValue && pos < text.size();
    std::uint32_t value = 0;
    for (; integer && pos < text.size(); ++pos) {
        if (!isDigit(text[pos])) integer = false;
        value = value * 10u + static_cast<std::uint32_t>(text[pos] - '0');
    }
    variable.numberState = integer ? NumberState::Integer : NumberState::NotInteger;
    if (integer) variable.number = static_cast<std::int32_t>(text[0] == '-' ? 0u - value : value);
}

void writeOwedText(Variable& variable) {
    variable.value.assignDecimal(variable.number);
    variable.textOwed = false;
}

bool assignmentOutlivesScope(const VariableStore& store, std::string_view name) {
    if (store.globalAliases.size() == 0 && store.namedGlobals.size() == 0) return false;
    return !store.localVariables.contains(name) &&
           (store.globalAliases.contains(name) || store.namedGlobals.contains(name));
}

std::string lookupVariable(Interpreter& in, std::string_view name) {
    if (auto system = findSystemVariable(name)) return readSystemVariable(in, *system);
    settleMirrors(in, name);
    Variable* variable = findVisible(in.store, name);
    return variable && variable->hasValue ? std::string(variableText(*variable)) : std::string();
}

std::string_view variableValue(Interpreter& in, std::string_view name, std::string& scratch) {
    if (auto system = findSystemVariable(name)) {
        scratch = readSystemVariable(in, *system);
        return scratch;
    }
    settleMirrors(in, name);
    Variable* variable = findVisible(in.store, name);
    return variable && variable->hasValue ? variableText(*variable) : std::string_view();
}

Variable* assignVariable(Interpreter& in, std::string_view name, std::string_view value) {
    if (auto system = findSystemVariable(name)) {
        assignSystemVariable(in, *system, value);
        return nullptr;
    }
    settleMirrors(in, name);
    Variable* variable = findVisible(in.store, name);
    if (!variable) {
        variable = in.store.localVariables.append(name);
        ++in.store.creations;
    }
    assignText(*variable, value);
    return variable;
}

void assignText(Variable& variable, std::string_view value) {
    variable.value.assign(value);
    variable.hasValue = true;
    variable.textOwed = false;
    variable.numberState = NumberState::Unknown;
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
