#pragma once
// PROC parameter binding, SYSCALL and nested scripts.

#include <string>
#include <string_view>

#include "exec/flow.h"
#include "loader/statement.h"
#include "text/tokenizer.h"

namespace korven {

struct Interpreter;

Flow bindProcParameters(Interpreter& in, Tokenizer& scan);
Flow executeSyscall(Interpreter& in, Tokenizer& scan);
Flow executeNestedScript(Interpreter& in, Tokenizer& scan);
Flow executeSysref(Interpreter& in, Tokenizer& scan);

// The forms of PROC and SYSCALL that need no keyword read: a declaration
// read before, a call compiled from its text. No flow sends the record to
// its statement operation.
CompiledFlow bindDeclaredParameters(Interpreter& in, Statement& statement);
CompiledFlow runCompiledCall(Interpreter& in, Statement& statement);

// A script called as a command (%NAME, or a name no program has) runs as
// the KORVEN statement runs it.
bool scriptExists(Interpreter& in, std::string_view name);
Flow runScriptCall(Interpreter& in, std::string_view name, std::string parameters);

}  // namespace korven
