#include "expr/variable_store.h"

#include <cstdint>

#include "expr/char_classes.h"
#include "expr/system_variables.h"
#include "expr/tokenizer.h"
#include "interpreter.h"

namespace korven {

std::size_t NameHash::operator()(std::string_view name) const noexcept {
    // FNV-1a over the upper-cased bytes.
    std::uint64_t hash = 14695981039346656037u;
    for (char c : name) {
        hash ^= byteOf(toUpperAscii(c));
        hash *= 1099511628211u;
    }
    return static_cast<std::size_t>(hash);
}

bool NameEqual::operator()(std::string_view a, std::string_view b) const noexcept { return equalsIgnoreCase(a, b); }

std::shared_ptr<Variable> VariableTable::find(std::string_view name) const {
    auto found = index.find(name);
    return found == index.end() ? nullptr : order[found->second];
}

Variable* VariableTable::findRecord(std::string_view name) const {
    auto found = index.find(name);
    return found == index.end() ? nullptr : order[found->second].get();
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
    auto found = index.find(name);
    return found == index.end() ? nullptr : targets[found->second];
}

Variable* AliasTable::findRecord(std::string_view name) const {
    auto found = index.find(name);
    return found == index.end() ? nullptr : targets[found->second].get();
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

Variable* findVisible(const VariableStore& store, std::string_view name) {
    if (Variable* local = store.localVariables.findRecord(name)) return local;
    if (Variable* alias = store.globalAliases.findRecord(name)) return alias;
    return store.namedGlobals.findRecord(name);
}

std::shared_ptr<Variable> findVisibleShared(const VariableStore& store, std::string_view name) {
    if (auto local = store.localVariables.find(name)) return local;
    if (auto alias = store.globalAliases.find(name)) return alias;
    return store.namedGlobals.find(name);
}

}  // namespace

std::string lookupVariable(Interpreter& in, std::string_view name) {
    if (auto system = findSystemVariable(name)) return readSystemVariable(in, *system);
    const Variable* variable = findVisible(in.store, name);
    return variable && variable->hasValue ? variable->value : std::string();
}

std::string_view variableValue(Interpreter& in, std::string_view name, std::string& scratch) {
    if (auto system = findSystemVariable(name)) {
        scratch = readSystemVariable(in, *system);
        return scratch;
    }
    const Variable* variable = findVisible(in.store, name);
    return variable && variable->hasValue ? std::string_view(variable->value) : std::string_view();
}

void assignVariable(Interpreter& in, std::string_view name, std::string_view value) {
    if (auto system = findSystemVariable(name)) {
        in.store.lastAssignedVariable.reset();
        assignSystemVariable(in, *system, value);
        return;
    }
    // The record stays the last assigned one while it is assigned again, so
    // a loop over one variable keeps its share instead of taking a new one.
    std::shared_ptr<Variable>& last = in.store.lastAssignedVariable;
    Variable* variable = findVisible(in.store, name);
    if (!variable) {
        last = in.store.localVariables.append(name);
        variable = last.get();
    } else if (last.get() != variable) {
        last = findVisibleShared(in.store, name);
    }
    variable->value.assign(value);
    variable->hasValue = true;
}

}  // namespace korven
