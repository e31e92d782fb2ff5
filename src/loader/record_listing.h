#pragma once
// A one-line listing of the statement records, for tests and tools that
// look at what the loader built.

#include <string>
#include <string_view>
#include <vector>

#include "loader/statement.h"

namespace korven {

// The name of the type as the enumeration spells it ("Jump", "WhenTest").
std::string_view statementTypeName(StatementType type);

// The records as "Type[:mode][>target],..." with targets as positions in
// the list; the mode shows on the records whose kind it tells.
std::string recordListing(const std::vector<Statement>& records);

}  // namespace korven
