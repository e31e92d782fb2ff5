#pragma once
// The forms kept with a record once it has run: derived from its text, so
// that running it again reads the text no more.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "expr/compiled_expression.h"
#include "expr/compiled_text.h"
#include "loader/statement.h"
#include "proc/proc_declaration.h"

namespace korven {

// SET, IF, the WHILE and UNTIL tests, the step of an iterative DO and a
// procedure's RETURN CODE over integers, compiled when they run for the second time.
struct CompiledRecord {
    enum class State : std::uint8_t { Untried, Compiled, Refused };
    State state = State::Untried;
    bool capitalized = false;             // the text's state when compiled
    std::uint8_t missesInARow = 0;        // runs the values sent to the textual path
    std::size_t operandOffset = 0;        // where the compiled expression starts in the text
    std::optional<CompiledExpression> expression;
    BoundReference variable;              // SET's target, DO's control variable
    // SET of a text: the value, and the target name when it is built.
    std::optional<CompiledText> valueText;
    std::optional<CompiledText> nameText;
    std::string name;                     // the target name as written
    std::string nameBuffer;
    std::string valueBuffer;
};

// The operand of a statement whose operation substitutes one text (SYSCALL,
// WRITE), compiled when the record runs for the second time.
struct CompiledOperand {
    CompiledRecord::State state = CompiledRecord::State::Untried;
    bool capitalized = false;
    std::size_t offset = 0;
    std::uint8_t missesInARow = 0;
    std::optional<CompiledText> text;
};

// SYSCALL of a procedure whose name is written out: the record its label
// names, found once, and the parameter text after the name compiled, with
// a buffer of its own so that a call builds no text in the steady state.
struct CompiledCall {
    CompiledRecord::State state = CompiledRecord::State::Untried;
    bool capitalized = false;
    std::uint8_t missesInARow = 0;
    std::size_t operandStart = 0;
    StatementIndex start = noStatement;
    std::optional<CompiledText> parameters;
    // Parameters that are one reference, "&NAME": the variable, whose
    // integer the procedure's PROC can take without reading the text.
    std::optional<BoundReference> integerSource;
    std::string parameterBuffer;
};

struct FileAllocation;

// A file statement whose operand needs no pass: where the operand and the
// file name stand in the record's text, and the allocation the name found
// while the allocation list stayed as it was.
struct FileOperand {
    enum class State : std::uint8_t { Untried, Direct, Substituted };
    State state = State::Untried;
    bool capitalized = false;             // the text's state when read
    std::size_t operandStart = 0;
    std::size_t nameStart = 0;
    std::size_t nameLength = 0;
    std::size_t restStart = 0;            // after the file name
    std::uint64_t allocationsVersion = ~std::uint64_t{0};
    FileAllocation* file = nullptr;
};

struct RecordForms {
    CompiledRecord compiled;
    FileOperand fileOperand;
    // GOTO of a label written as it is: the record it names.
    std::optional<StatementIndex> gotoTarget;
    CompiledOperand operand;
    CompiledCall call;
    // PROC: the declaration, read from the text as capitalized or not.
    std::unique_ptr<Declaration> declaration;
    bool declarationCapitalized = false;
};

// The record's forms, made empty at the first call.
RecordForms& recordForms(Statement& statement);

}  // namespace korven
