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
    const std::shared_ptr<Variable>* handle = findHandle(name);
    return handle ? *handle : nullptr;
}

const std::shared_ptr<Variable>* VariableTable::findHandle(std::string_view name) const {
    auto found = index.find(name);
    return found == index.end() ? nullptr : &order[found->second];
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
    const std::shared_ptr<Variable>* handle = findHandle(name);
    return handle ? *handle : nullptr;
}

const std::shared_ptr<Variable>* AliasTable::findHandle(std::string_view name) const {
    auto found = index.find(name);
    return found == index.end() ? nullptr : &targets[found->second];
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

const std::shared_ptr<Variable>* findVisible(const VariableStore& store, std::string_view name) {
    if (const auto* local = store.localVariables.findHandle(name)) return local;
    if (const auto* alias = store.globalAliases.findHandle(name)) return alias;
    return store.namedGlobals.findHandle(name);
}

}  // namespace

std::string lookupVariable(Interpreter& in, std::string_view name) {
    if (auto system = findSystemVariable(name)) return readSystemVariable(in, *system);
    const auto* handle = findVisible(in.store, name);
    return handle && (*handle)->hasValue ? (*handle)->value : std::string();
}

std::string_view variableValue(Interpreter& in, std::string_view name, std::string& scratch) {
    if (auto system = findSystemVariable(name)) {
        scratch = readSystemVariable(in, *system);
        return scratch;
    }
    const auto* handle = findVisible(in.store, name);
    return handle && (*handle)->hasValue ? std::string_view((*handle)->value) : std::string_view();
}

void assignVariable(Interpreter& in, std::string_view name, std::string_view value) {
    if (auto system = findSystemVariable(name)) {
        in.store.lastAssignedVariable.reset();
        assignSystemVariable(in, *system, value);
        return;
    }
    // Assigning the last assigned record again takes no new share of it.
    std::shared_ptr<Variable>& last = in.store.lastAssignedVariable;
    if (const auto* handle = findVisible(in.store, name)) {
        if (last != *handle) last = *handle;
    } else {
        last = in.store.localVariables.append(name);
    }
    last->value.assign(value);
    last->hasValue = true;
}

}  // namespace korven
