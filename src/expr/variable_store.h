#pragma once
// The CLIST variables of the running script, its procedures and the scripts
// it nests. Names compare without regard to ASCII case; every lookup is by
// the upper-cased name in a hash index, never a scan.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
    // Appends a variable; the caller has checked that the name is new.
    std::shared_ptr<Variable> append(std::shared_ptr<Variable> variable);
    std::shared_ptr<Variable> append(std::string_view name);
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    std::size_t size() const { return order.size(); }
    const std::shared_ptr<Variable>& at(std::size_t position) const { return order[position]; }
    void clear();

private:
    std::vector<std::shared_ptr<Variable>> order;
    std::unordered_map<std::string, std::size_t> index;
};

// Names standing for variables of another scope: the top-level script's
// GLOBAL declarations, and the aliases of a nested script or procedure.
// An alias table is a VariableTable whose records are the targets; its own
// names are kept beside them.
class AliasTable {
public:
    std::shared_ptr<Variable> find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    void append(std::string_view name, std::shared_ptr<Variable> target);
    std::size_t size() const { return targets.size(); }
    const std::shared_ptr<Variable>& targetAt(std::size_t position) const { return targets[position]; }
    void clear();

private:
    std::vector<std::string> names;
    std::vector<std::shared_ptr<Variable>> targets;
    std::unordered_map<std::string, std::size_t> index;
};

struct VariableStore {
    VariableTable localVariables;
    AliasTable globalAliases;
    AliasTable globalDeclarations;   // of the top-level script
    VariableTable namedGlobals;
    std::shared_ptr<Variable> lastAssignedVariable;

    void clear();
};

// The value of a variable or system variable; the empty text when unset.
std::string lookupVariable(Interpreter& in, std::string_view name);
// Assigns through local, aliases, named globals, else creates a local.
// System variables are handled by their own rules (and may raise).
void assignVariable(Interpreter& in, std::string_view name, std::string_view value);

}  // namespace korven
