#pragma once
// Terminal, file, data-set and command statements.

#include <string_view>

#include "exec/flow.h"
#include "text/tokenizer.h"

namespace korven {

struct Interpreter;

Flow executeWrite(Interpreter& in, Tokenizer& scan);
Flow executeWriteNr(Interpreter& in, Tokenizer& scan);
Flow executeRead(Interpreter& in, Tokenizer& scan);
Flow executeReadDval(Interpreter& in, Tokenizer& scan);
Flow executeTermin(Interpreter& in, Tokenizer& scan);

Flow executeOpenFile(Interpreter& in, Tokenizer& scan);
Flow executeCloseFile(Interpreter& in, Tokenizer& scan);
Flow executeGetFile(Interpreter& in, Tokenizer& scan);
Flow executePutFile(Interpreter& in, Tokenizer& scan);

Flow executeAlloc(Interpreter& in, Tokenizer& scan);
Flow executeFree(Interpreter& in, Tokenizer& scan);
Flow executeListDsi(Interpreter& in, Tokenizer& scan);

// The keyword forms of ALLOC and FREE, told from the positional ones by
// their operand (already substituted and case-folded).
bool isKeywordAlloc(std::string_view operand);
bool isKeywordFree(std::string_view operand);
Flow executeKeywordAlloc(Interpreter& in, std::string_view operand);
Flow executeKeywordFree(Interpreter& in, std::string_view operand);

// Runs a command line (the whole text of a command statement, or the text
// after the DOS keyword).
Flow executeCommand(Interpreter& in, std::string_view commandText);

}  // namespace korven
