// The DO statement and the step, WHILE and UNTIL records of loops, as
// loader/block_builder.cpp draws them. The loop head (the Do, or the step
// record of an iterative DO) is the target of the closing Jump or UntilTest.
#include <cstdint>
#include <string>
#include <string_view>

#include "conditions/conditions.h"
#include "exec/exec_statements.h"
#include "exec/exec_text.h"
#include "exec/executor.h"
#include "expr/evaluator.h"
#include "expr/substitution.h"
#include "expr/variable_store.h"
#include "interpreter.h"
#include "loader/generated_texts.h"

namespace korven {

namespace {

Statement& current(Interpreter& in) { return in.statement(in.exec.currentStatement); }

struct LoopValue {
    std::string text;
    std::int32_t value = 0;
};

LoopValue readLoopValue(Interpreter& in, std::string_view piece, int code, Message message) {
    Tokenizer scan(piece);
    scan.skipBlanks();
    std::string result = substitute(in, scan.rest(), Evaluate::Yes);
    while (!result.empty() && isBlank(result.back())) result.pop_back();
    if (!isInteger(result)) raiseCondition(in, code, message);
    std::int32_t value = toInteger(result);
    return {std::move(result), value};
}

bool passedLimit(std::int32_t value, std::int32_t limit, std::int32_t increment) {
    return increment >= 0 ? value > limit : value < limit;
}

std::int32_t wrappingAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// Reads FROM, TO and BY anew at every entry, stores the bounds in the step
// record and decides whether the first iteration runs.
Flow enterIterativeLoop(Interpreter& in, StatementIndex setupIndex) {
    Statement& setup = in.statement(setupIndex);
    StatementIndex stepIndex = setup.next;
    Statement& step = in.statement(stepIndex);
    // Neither record passes through the statement cycle before its values
    // are read and its name traced, so the CAPS conversion happens here.
    capitalizeRecord(in, setup);
    capitalizeRecord(in, step);
    in.exec.errorPosition = ErrorPosition::LoopSetup;

    LoopValueTexts texts = loopValueTexts(setup);
    LoopValue from = readLoopValue(in, texts.from, 502, Message::DoFromNonNumeric);
    assignVariable(in, step.text, from.text);
    if (in.options.conlist) in.write(traceLine(step.text, "=", from.text));
    step.limit = readLoopValue(in, texts.to, 500, Message::DoToNonNumeric).value;
    step.increment = texts.hasBy ? readLoopValue(in, texts.by, 504, Message::DoByNonNumeric).value : 1;
    if (passedLimit(from.value, step.limit, step.increment)) return Flow::continueAt(step.target);
    return Flow::continueAt(step.next);
}

}  // namespace

Flow executeDo(Interpreter& in, Tokenizer&) {
    if (in.options.conlist) in.write("DO\n");
    StatementIndex following = current(in).next;
    if (following == noStatement || in.statement(following).type != StatementType::DoIteration) {
        return Flow::advance();
    }
    return enterIterativeLoop(in, following);
}

// Counts from the control variable's current text, so a SET in the body
// moves the loop on; text that is no number counts from its leading digits.
Flow executeDoStep(Interpreter& in, Tokenizer&) {
    Statement& step = current(in);
    std::int32_t value = wrappingAdd(toInteger(lookupVariable(in, step.text)), step.increment);
    std::string text = std::to_string(value);
    assignVariable(in, step.text, text);
    if (in.options.conlist) in.write(traceLine(step.text, "=", text));
    if (passedLimit(value, step.limit, step.increment)) return Flow::continueAt(step.target);
    return Flow::advance();
}

Flow executeWhileTest(Interpreter& in, Tokenizer& scan) {
    scan.skipBlanks();
    std::string condition = substitute(in, scan.rest(), Evaluate::Yes);
    if (in.options.conlist) in.write(traceLine("WHILE ", condition));
    if (conditionHolds(condition)) return Flow::advance();
    return Flow::continueAt(current(in).target);
}

Flow executeUntilTest(Interpreter& in, Tokenizer& scan) {
    scan.skipBlanks();
    std::string condition = substitute(in, scan.rest(), Evaluate::Yes);
    if (in.options.conlist) in.write(traceLine("UNTIL ", condition));
    if (conditionHolds(condition)) return Flow::advance();
    return Flow::continueAt(current(in).target);
}

}  // namespace korven
