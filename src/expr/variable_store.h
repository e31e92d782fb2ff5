#pragma once
// The CLIST variables of the running script, its procedures and the scripts
// it nests. Names compare without regard to ASCII case; every lookup goes
// through a hash index that folds the case as it hashes and compares, so a
// lookup neither scans nor builds an upper-cased copy of the name.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/name_index.h"

namespace korven {

struct Interpreter;

struct Variable {
    std::string name;     // as first assigned or declared
    std::string value;
    bool hasValue = false;
};

// A list of variables in order of creation, indexed by upper-cased name.
// Variables are shared: an alias or declaration holds the same record as
// the scope that owns it, so it stays valid while that scope is set aside.
class VariableTable {
public:
    std::shared_ptr<Variable> find(std::string_view name) const;
    // The table's own handle of the record, so that a lookup takes no
    // share of it; nullptr when absent.
    const std::shared_ptr<Variable>* findHandle(std::string_view name) const;
    // Appends a variable; the caller has checked that the name is new.
    // Gives the table's handle of it.
    const std::shared_ptr<Variable>& append(std::shared_ptr<Variable> variable);
    const std::shared_ptr<Variable>& append(std::string_view name);
    bool contains(std::string_view name) const { return findHandle(name) != nullptr; }
    std::size_t size() const { return order.size(); }
    const std::shared_ptr<Variable>& at(std::size_t position) const { return order[position]; }
    // From now on the name stands for the record of another scope: reading
    // and assigning it reach that variable (SYSREF).
    void rebind(std::string_view name, std::shared_ptr<Variable> target);
    // Empties the table. Records that nothing else holds are kept for the
    // next variables, so a table reused for call after call allocates
    // nothing once it has grown.
    void clear();

private:
    std::vector<std::shared_ptr<Variable>> order;
    std::vector<std::shared_ptr<Variable>> spare;
    NameIndex<std::size_t> index;
};

// Names standing for variables of another scope: the top-level script's
// GLOBAL declarations, and the aliases of a nested script or procedure.
// An alias table is a VariableTable whose records are the targets; its own
// names are kept beside them.
class AliasTable {
public:
    std::shared_ptr<Variable> find(std::string_view name) const;
    const std::shared_ptr<Variable>* findHandle(std::string_view name) const;
    bool contains(std::string_view name) const { return findHandle(name) != nullptr; }
    void append(std::string_view name, std::shared_ptr<Variable> target);
    std::size_t size() const { return targets.size(); }
    const std::shared_ptr<Variable>& targetAt(std::size_t position) const { return targets[position]; }
    void clear();

private:
    std::vector<std::string> names;
    std::vector<std::shared_ptr<Variable>> targets;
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

    void clear();
    // Local tables of calls that have ended, emptied, for the next calls.
    VariableTable takeTable();
    void giveBackTable(VariableTable table);

private:
    std::vector<VariableTable> spareTables;
};

// The value of a variable or system variable; the empty text when unset.
std::string lookupVariable(Interpreter& in, std::string_view name);
// The same without a copy: a view of the variable's value, or of scratch
// holding a system variable's. It stays valid until the next assignment.
std::string_view variableValue(Interpreter& in, std::string_view name, std::string& scratch);
// Whether assigning name in the current scope writes a variable that
// outlives the scope: the target of an alias, or a named global.
bool assignmentOutlivesScope(const VariableStore& store, std::string_view name);
// Assigns through local, aliases, named globals, else creates a local.
// System variables are handled by their own rules (and may raise). Gives
// the handle of the record assigned, which stays valid until the next
// variable is created; nullptr for a system variable.
const std::shared_ptr<Variable>* assignVariable(Interpreter& in, std::string_view name, std::string_view value);

}  // namespace korven
