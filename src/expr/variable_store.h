#pragma once
// The CLIST variables of the running script, its procedures and the scripts
// it nests. Names compare without regard to ASCII case; every lookup goes
// through a hash index that folds the case as it hashes and compares, so a
// lookup neither scans nor builds an upper-cased copy of the name.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "expr/compact_text.h"
#include "text/case_fold.h"
#include "text/name_index.h"

namespace korven {

struct Interpreter;

// Whether a record's name is the name looked up, without regard to ASCII
// case. Most names are written alike wherever they stand: the bytes are
// compared first, and folded only where they differ.
inline bool sameVariableName(std::string_view stored, std::string_view name) {
    if (stored.size() != name.size()) return false;
    // A short name is compared in place, a long one by the library.
    constexpr std::size_t shortName = 8;
    if (name.size() > shortName) {
        return std::memcmp(stored.data(), name.data(), name.size()) == 0 || equalsIgnoreCase(stored, name);
    }
    std::size_t same = 0;
    while (same < name.size() && stored[same] == name[same]) ++same;
    return same == name.size() || equalsIgnoreCase(stored.substr(same), name.substr(same));
}

// What a variable's text reads as where a number is expected, kept beside
// the text once it has been worked out.
enum class NumberState : std::uint8_t {
    Unknown,      // not worked out since the text last changed
    Integer,      // an optional "-" and digits: number is its value
    NotInteger,   // anything else
};

struct Variable {
    CompactText name;     // as first assigned or declared
    // The text, unless textOwed: then it is the decimal form of number,
    // written when the text is first read (variableText).
    CompactText value;
    std::int32_t number = 0;
    bool hasValue = false;
    bool textOwed = false;
    NumberState numberState = NumberState::Unknown;
};

// A list of variables in order of creation, indexed by upper-cased name.
// The table owns its records, in blocks that never move, so that the
// records stay where they are while the table grows, moves into a call
// frame and back: an alias, a declaration or a bound reference holds the
// address of a record of another scope, valid while that scope lasts.
class VariableTable {
public:
    VariableTable() = default;
    VariableTable(VariableTable&& other) noexcept;
    VariableTable& operator=(VariableTable&& other) noexcept;
    void swap(VariableTable& other) noexcept;
    VariableTable(const VariableTable&) = delete;
    VariableTable& operator=(const VariableTable&) = delete;
    ~VariableTable();

    // The record the name stands for: the table's own, or the one of
    // another scope it was rebound to; nullptr when absent.
    Variable* find(std::string_view name) const { return count == 0 ? nullptr : find(name, hashOf(name)); }
    // Appends a variable; the caller has checked that the name is new.
    Variable* append(std::string_view name) { return append(name, hashOf(name)); }
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    // The same with the name's hash worked out already, for a caller that
    // looks a name up in several tables or appends what it did not find.
    static std::uint32_t hashOf(std::string_view name);
    Variable* find(std::string_view name, std::uint32_t hash) const;
    Variable* append(std::string_view name, std::uint32_t hash);
    std::size_t size() const { return count; }
    Variable* at(std::size_t position) const;
    // From now on the name stands for the record of another scope: reading
    // and assigning it reach that variable (SYSREF).
    void rebind(std::string_view name, Variable* target);
    // The store's generation of names when this table was set aside for a
    // call; any change to the table since clears it, so that putting the
    // table back cannot take back a generation that no longer holds.
    std::uint64_t generationSetAside = 0;
    // Empties the table. Its first blocks and the records in them are kept
    // for the next variables, so a table reused for call after call
    // allocates nothing once it has grown.
    void clear();
    // Whether the table has room from an earlier use, as one emptied by
    // clear keeps.
    bool hasRoom() const { return !blocks.empty(); }

private:
    static constexpr std::size_t absentPosition = static_cast<std::size_t>(-1);
    std::size_t positionOf(std::string_view name, std::uint32_t hash) const;
    Variable& ownRecord(std::size_t position) const;
    void link(std::size_t position);
    void growIndex();
    void releaseBlocks(std::size_t keptBlocks);

    // Block k holds firstBlockRecords << k records.
    std::vector<Variable*> blocks;
    std::size_t count = 0;
    // Records constructed in the blocks, count of them in use; the rest
    // wait for reuse after a clear.
    std::size_t constructed = 0;
    // The index keeps no copy of the names: a chain of the positions whose
    // hash picks a head (a record rebound keeps its own record as the
    // holder of its name). A head is the position + 1 of its chain's first
    // record, 0 for none; there are at least as many heads as records. The
    // links sit apart from the records, a hash and the next position + 1
    // for each position, so that walking a chain and linking the records
    // again as the heads grow touch eight bytes a record, not the record.
    struct Link {
        std::uint32_t hash;
        std::uint32_t next;
    };
    std::vector<std::uint32_t> heads;
    std::vector<Link> links;
    // Positions rebound to records of other scopes, in order of position.
    std::vector<std::pair<std::size_t, Variable*>> rebound;
};

// Names standing for variables of another scope: the top-level script's
// GLOBAL declarations, and the aliases of a nested script or procedure.
class AliasTable {
public:
    Variable* find(std::string_view name) const {
        const std::size_t* found = index.find(name);
        return found ? targets[*found] : nullptr;
    }
    bool contains(std::string_view name) const { return index.contains(name); }
    void append(std::string_view name, Variable* target);
    std::size_t size() const { return targets.size(); }
    Variable* targetAt(std::size_t position) const { return targets[position]; }
    void clear();

private:
    std::vector<Variable*> targets;
    NameIndex<std::size_t> index;
};

struct VariableStore {
    VariableTable localVariables;
    AliasTable globalAliases;
    AliasTable globalDeclarations;   // of the top-level script
    VariableTable namedGlobals;
    // The local variables of the caller while a procedure runs, which
    // SYSREF reaches; nullptr outside procedures.
    VariableTable* callerVariables = nullptr;
    // Names the store's current state of names: it changes whenever a name
    // may come to stand for another record (a declaration or alias, a
    // scope set aside or put back), so that a handle found under a
    // generation stays right while the generation does. A scope put back
    // takes its generation back; no two states ever share one.
    std::uint64_t generation = 0;
    std::uint64_t lastGeneration = 0;
    void namesChanged() { generation = ++lastGeneration; }
    // Counts the variables assignVariable has created. A variable is
    // created only for a name that stood for nothing, so it changes no
    // record a name was found to stand for: only a finding of nothing is
    // stale once the count has moved.
    std::uint64_t creations = 0;
    // Whether what a name was found to stand for (nullptr: nothing) under
    // that generation and creation count still holds.
    bool findingHolds(const Variable* found, std::uint64_t foundGeneration, std::uint64_t foundCreations) const {
        return foundGeneration == generation && (found != nullptr || foundCreations == creations);
    }

    void clear();
    // A call sets the local table aside into setAside (an empty table) and
    // starts with an empty one, a spare from calls that have ended where
    // there is one; putting it back keeps the call's table, emptied, as a
    // spare. Tables are swapped, never moved record by record, and putting
    // back never throws. A setAside that kept the emptied table of its
    // last call (keepTable) gives that one to the call instead of a spare,
    // and keeps the call's table again.
    void setLocalsAside(VariableTable& setAside);
    void putLocalsBack(VariableTable& setAside, bool keepTable = false) noexcept;

private:
    // The first spareCount are spares; the rest are empty places.
    std::vector<VariableTable> spareTables;
    std::size_t spareCount = 0;
};

// The value of a variable or system variable; the empty text when unset.
std::string lookupVariable(Interpreter& in, std::string_view name);
// The same without a copy: a view of the variable's value, or of scratch
// holding a system variable's. It stays valid until the next assignment.
std::string_view variableValue(Interpreter& in, std::string_view name, std::string& scratch);
// The variable that name reaches in the current scope (no system
// variable), or nullptr.
Variable* findVisibleVariable(const VariableStore& store, std::string_view name);
void writeOwedText(Variable& variable);
void workOutNumber(Variable& variable);

// The variable's text, written first where a computed number owes it.
inline std::string_view variableText(Variable& variable) {
    if (variable.textOwed) writeOwedText(variable);
    return variable.value.view();
}
// The variable's text read as a number, worked out once per text.
inline NumberState numberStateOf(Variable& variable) {
    if (variable.numberState == NumberState::Unknown) workOutNumber(variable);
    return variable.numberState;
}
// Writes a computed number into a variable found by findVisibleVariable, as
// assignVariable would with its decimal text; the text is written when it
// is first read.
inline void assignNumber(Variable& variable, std::int32_t number) {
    variable.hasValue = true;
    variable.textOwed = true;
    variable.numberState = NumberState::Integer;
    variable.number = number;
}

// Whether assigning name in the current scope writes a variable that
// outlives the scope: the target of an alias, or a named global.
bool assignmentOutlivesScope(const VariableStore& store, std::string_view name);
// Assigns through local, aliases, named globals, else creates a local.
// System variables are handled by their own rules (and may raise). Gives
// the record assigned, which lasts as long as its scope; nullptr for a
// system variable.
Variable* assignVariable(Interpreter& in, std::string_view name, std::string_view value);
// What assignVariable writes into the variable a name reached, and what
// variableValue reads from it: for callers that keep the variable bound.
void assignText(Variable& variable, std::string_view value);
inline std::string_view valueText(Variable& variable) {
    return variable.hasValue ? variableText(variable) : std::string_view();
}

// Writes LASTCC and MAXCC into the variables lastcc and maxcc where a code
// recorded since has not been written yet.
void writeOwedMirrors(Interpreter& in);

}  // namespace korven
