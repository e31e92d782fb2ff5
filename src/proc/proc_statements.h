#pragma once
// PROC parameter binding, SYSCALL and nested scripts.

#include "exec/flow.h"
#include "text/tokenizer.h"

namespace korven {

struct Interpreter;

Flow bindProcParameters(Interpreter& in, Tokenizer& scan);
Flow executeSyscall(Interpreter& in, Tokenizer& scan);
Flow executeNestedScript(Interpreter& in, Tokenizer& scan);
Flow executeSysref(Interpreter& in, Tokenizer& scan);

}  // namespace korven
