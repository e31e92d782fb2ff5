#include "expr/variable_store.h"

#include "interpreter.h"
#include "expr/system_variables.h"

namespace korven {

std::shared_ptr<Variable> VariableTable::find(std::string_view name) const {
    auto found = index.find(upperCased(name));
    return found == index.end() ? nullptr : order[found->second];
}

std::shared_ptr<Variable> VariableTable::append(std::shared_ptr<Variable> variable) {
    index.emplace(upperCased(variable->name), order.size());
    order.push_back(variable);
    return variable;
}

std::shared_ptr<Variable> VariableTable::append(std::string_view name) {
    auto variable = std::make_shared<Variable>();
    variable->name = std::string(name);
    return append(std::move(variable));
}

void VariableTable::clear() {
    order.clear();
    index.clear();
}

std::shared_ptr<Variable> AliasTable::find(std::string_view name) const {
    auto found = index.find(upperCased(name));
    return found == index.end() ? nullptr : targets[found->second];
}

void AliasTable::append(std::string_view name, std::shared_ptr<Variable> target) {
    index.emplace(upperCased(name), targets.size());
    names.emplace_back(name);
    targets.push_back(std::move(target));
}

void AliasTable::clear() {
    names.clear();
    targets.clear();
    index.clear();
}

void VariableStore::clear() {
    localVariables.clear();
    globalAliases.clear();
    globalDeclarations.clear();
    namedGlobals.clear();
    lastAssignedVariable.reset();
}

namespace {

std::shared_ptr<Variable> findVisible(const VariableStore& store, std::string_view name) {
    if (auto local = store.localVariables.find(name)) return local;
    if (auto alias = store.globalAliases.find(name)) return alias;
    return store.namedGlobals.find(name);
}

}  // namespace

std::string lookupVariable(Interpreter& in, std::string_view name) {
    if (auto system = findSystemVariable(name)) return readSystemVariable(in, *system);
    auto variable = findVisible(in.store, name);
    return variable && variable->hasValue ? variable->value : std::string();
}

void assignVariable(Interpreter& in, std::string_view name, std::string_view value) {
    in.store.lastAssignedVariable.reset();
    if (auto system = findSystemVariable(name)) {
        assignSystemVariable(in, *system, value);
        return;
    }
    auto variable = findVisible(in.store, name);
    if (!variable) variable = in.store.localVariables.append(name);
    in.store.lastAssignedVariable = variable;
    variable->value.assign(value);
    variable->hasValue = true;
}

}  // namespace korven
