#pragma once
// The statement cycle: runs a loaded script from a record to its end.

#include "exec/flow.h"
#include "loader/statement.h"

namespace korven {

struct Interpreter;

// Runs from start (the head of the statement list, or a procedure's
// labelled statement); gives LASTCC at the end of the run.
int runScript(Interpreter& in, StatementIndex start);

// Converts a record's text to upper case in place, once, unless ASIS is on.
void capitalizeRecord(Interpreter& in, Statement& statement);

// Ends an operation that ran something and reports its result in LASTCC.
Flow completeCommand(Interpreter& in);

}  // namespace korven
