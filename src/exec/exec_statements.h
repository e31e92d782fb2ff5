#pragma once
// Statement operations of the executor. Each is called with the current
// statement set and scan just after the keyword of the record's text.

#include "exec/flow.h"
#include "text/tokenizer.h"

namespace korven {

struct Interpreter;

Flow executeSet(Interpreter& in, Tokenizer& scan);
Flow executeIf(Interpreter& in, Tokenizer& scan);
Flow executeElse(Interpreter& in, Tokenizer& scan);
Flow executeDo(Interpreter& in, Tokenizer& scan);
Flow executeDoStep(Interpreter& in, Tokenizer& scan);
Flow executeWhileTest(Interpreter& in, Tokenizer& scan);
Flow executeUntilTest(Interpreter& in, Tokenizer& scan);
Flow executeWhenTest(Interpreter& in, Tokenizer& scan);
Flow executeGoto(Interpreter& in, Tokenizer& scan);
Flow executeError(Interpreter& in, Tokenizer& scan);
Flow executeAttn(Interpreter& in, Tokenizer& scan);
Flow executeExit(Interpreter& in, Tokenizer& scan);
Flow executeReturn(Interpreter& in, Tokenizer& scan);
Flow executeRoutineEnd(Interpreter& in, Tokenizer& scan);
Flow executeControl(Interpreter& in, Tokenizer& scan);

}  // namespace korven
