/*
 * Maps a statement's first word to its type by a linear, case-blind search of keywordTable.
 */
#include "loader/keywords.h"

#include "text/tokenizer.h"

namespace korven {

StatementType classifyKeyword(std::string_view word) {
    for (std::size_t i = 0; i < keywordTable.size(); ++i) {
        // Index 0, "set", gives code 1.
        if (equalsIgnoreCase(word, keywordTable[i])) return static_cast<StatementType>(i + 1);
    }
    // The host's full name of ALLOC.
    if (equalsIgnoreCase(word, "allocate")) return StatementType::Alloc;
    return StatementType::Command;
}

}  // namespace korven
