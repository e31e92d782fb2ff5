#pragma once
// A PROC statement's declaration of parameters, as read from its text.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "loader/statement.h"

namespace korven {

enum class ParameterKind : std::uint8_t { Positional, Switch, Valued };

struct ParameterRecord {
    ParameterKind kind;
    std::string name;           // as declared
    std::string defaultValue;   // of a keyword: the text in its parentheses
};

struct Declaration {
    std::vector<ParameterRecord> positionals;
    std::vector<ParameterRecord> keywords;
    std::unordered_map<std::string, std::size_t> keywordIndex;   // upper-cased name

    bool empty() const { return positionals.empty() && keywords.empty(); }

    const ParameterRecord* findKeyword(std::string_view name) const {
        auto found = keywordIndex.find(upperCased(name));
        return found == keywordIndex.end() ? nullptr : &keywords[found->second];
    }

    void addKeyword(ParameterRecord record) {
        // A keyword declared twice binds through its first declaration.
        keywordIndex.emplace(upperCased(record.name), keywords.size());
        keywords.push_back(std::move(record));
    }
};

}  // namespace korven
