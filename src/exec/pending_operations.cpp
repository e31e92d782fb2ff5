// Operations not built yet: each advances.
#include "exec/exec_statements.h"

namespace korven {

Flow executeSet(Interpreter&, Tokenizer&) { return Flow::advance(); }
Flow executeIf(Interpreter&, Tokenizer&) { return Flow::advance(); }
Flow executeElse(Interpreter&, Tokenizer&) { return Flow::advance(); }
Flow executeDo(Interpreter&, Tokenizer&) { return Flow::advance(); }
Flow executeDoStep(Interpreter&, Tokenizer&) { return Flow::advance(); }
Flow executeWhileTest(Interpreter&, Tokenizer&) { return Flow::advance(); }
Flow executeUntilTest(Interpreter&, Tokenizer&) { return Flow::advance(); }
Flow executeGoto(Interpreter&, Tokenizer&) { return Flow::advance(); }
Flow executeError(Interpreter&, Tokenizer&) { return Flow::advance(); }
// Unlike its neighbours this ends the run, so records after an EXIT are not reached.
Flow executeExit(Interpreter&, Tokenizer&) { return Flow::endRun(); }
Flow executeReturn(Interpreter&, Tokenizer&) { return Flow::advance(); }
Flow executeRoutineEnd(Interpreter&, Tokenizer&) { return Flow::advance(); }
Flow executeControl(Interpreter&, Tokenizer&) { return Flow::advance(); }

}  // namespace korven
