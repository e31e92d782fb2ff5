#pragma once
// The keyword table: a statement's kind is the position of its first word.

#include <array>
#include <string_view>

#include "loader/statement.h"

namespace korven {

// In StatementType order: keyword n has code n.
inline constexpr std::array<std::string_view, 33> keywordTable = {
    "set", "if", "do", "goto", "read", "readdval", "else", "write", "writenr",
    "control", "proc", "end", "attn", "error", "openfile", "closfile", "getfile",
    "putfile", "exit", "return", "global", "termin", "listdsi", "korven", "syscall",
    "select", "nglobal", "when", "otherwise", "sysref", "alloc", "free", "dos",
};

// The type of a statement whose first word is word (any case); Command when
// the word is no keyword.
StatementType classifyKeyword(std::string_view word);

}  // namespace korven
