#pragma once
// A PROC statement's declaration of parameters, as read from its text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "loader/statement.h"
#include "text/name_index.h"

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
    NameIndex<std::size_t> keywordIndex;   // position in keywords

    bool empty() const { return positionals.empty() && keywords.empty(); }

    const ParameterRecord* findKeyword(std::string_view name) const {
        const std::size_t* found = keywordIndex.find(name);
        return found ? &keywords[*found] : nullptr;
    }

    void addKeyword(ParameterRecord record) {
        // A keyword declared twice binds through its first declaration.
        keywordIndex.insert(record.name, keywords.size());
        keywords.push_back(std::move(record));
    }
};

}  // namespace korven
