// The run-time side of SELECT blocks (placeholder: a WHEN test advances).
#include "exec/exec_statements.h"

namespace korven {

Flow executeWhenTest(Interpreter&, Tokenizer&) { return Flow::advance(); }

}  // namespace korven
