// Operations not built yet: each advances.
#include "proc/proc_statements.h"

namespace korven {

Flow bindProcParameters(Interpreter&, Tokenizer&) { return Flow::advance(); }
Flow executeSyscall(Interpreter&, Tokenizer&) { return Flow::advance(); }
Flow executeNestedScript(Interpreter&, Tokenizer&) { return Flow::advance(); }

}  // namespace korven
