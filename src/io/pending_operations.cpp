// Operations not built yet: each advances.
#include "io/io_statements.h"

namespace korven {

// No statement here touches the interpreter or reads its operands: the parameters are unnamed, so
// nothing is written, assigned or raised, and a tokenizer stays where the caller left it. The
// result is the same Flow::advance() whether the operands come as a tokenizer or, for
// executeCommand, as plain text.
Flow executeWrite(Interpreter&, Tokenizer&) { return Flow::advance(); }
Flow executeWriteNr(Interpreter&, Tokenizer&) { return Flow::advance(); }
Flow executeRead(Interpreter&, Tokenizer&) { return Flow::advance(); }
Flow executeReadDval(Interpreter&, Tokenizer&) { return Flow::advance(); }
Flow executeTermin(Interpreter&, Tokenizer&) { return Flow::advance(); }
Flow executeOpenFile(Interpreter&, Tokenizer&) { return Flow::advance(); }
Flow executeCloseFile(Interpreter&, Tokenizer&) { return Flow::advance(); }
Flow executeGetFile(Interpreter&, Tokenizer&) { return Flow::advance(); }
Flow executePutFile(Interpreter&, Tokenizer&) { return Flow::advance(); }
Flow executeAlloc(Interpreter&, Tokenizer&) { return Flow::advance(); }
Flow executeFree(Interpreter&, Tokenizer&) { return Flow::advance(); }
Flow executeListDsi(Interpreter&, Tokenizer&) { return Flow::advance(); }
Flow executeCommand(Interpreter&, std::string_view) { return Flow::advance(); }

}  // namespace korven
