#pragma once
// Runs a record through its compiled form where it has one and the values
// at hand allow it; the statement operations are the textual path.

#include <string>
#include <string_view>

#include "exec/flow.h"
#include "expr/substitution.h"
#include "loader/statement.h"

namespace korven {

struct Interpreter;

// The record's flow, or none when it must run through its statement
// operation (no compiled form, or values its form does not cover). Forms
// exist for SET, IF, the WHILE and UNTIL tests, the DO step and a
// procedure's RETURN CODE.
CompiledFlow runCompiledRecord(Interpreter& in, Statement& statement);

// The current record's operand (a view into its text) substituted as
// substitute() would: through its compiled text where that covers the
// values at hand.
std::string substituteOperand(Interpreter& in, std::string_view operand, Evaluate evaluate);

}  // namespace korven
