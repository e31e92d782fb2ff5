// SET, IF, ELSE and the run-time half of CONTROL.
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <tuple>

#include "conditions/conditions.h"
#include "exec/exec_statements.h"
#include "exec/exec_text.h"
#include "expr/evaluator.h"
#include "expr/substitution.h"
#include "expr/variable_store.h"
#include "interpreter.h"
#include "loader/generated_texts.h"

namespace korven {

namespace {

Statement& current(Interpreter& in) { return in.statement(in.exec.currentStatement); }

bool isAssignmentOperator(std::string_view token) {
    return (!token.empty() && token.front() == '=') || equalsIgnoreCase(token, "EQ");
}

// The target name as written: after one optional "&", up to a blank, "="
// or the end. SET &X = 1 therefore assigns X itself.
std::string_view rawTargetName(Tokenizer& scan) {
    scan.skipBlanks();
    std::string_view text = scan.text();
    std::size_t start = scan.cursor();
    if (start < text.size() && text[start] == '&') ++start;
    std::size_t end = start;
    while (end < text.size() && text[end] != '\0' && text[end] != '=' && !isBlank(text[end])) ++end;
    scan.moveTo(end);
    return text.substr(start, end - start);
}

std::int16_t conditionCodeOf(Interpreter& in, std::string_view value) {
    if (!isInteger(value)) raiseCondition(in, 964, Message::InvalidConditionCode);
    return static_cast<std::int16_t>(toInteger(value));
}

}  // namespace

Flow executeSet(Interpreter& in, Tokenizer& scan) {
    std::string_view rawName = rawTargetName(scan);
    scan.nextToken();
    if (!isAssignmentOperator(scan.tokenText)) raiseCondition(in, 800, Message::OperatorsOutOfOrder);
    std::string name = substitute(in, rawName, Evaluate::No);
    scan.skipBlanks();
    std::string value = substitute(in, scan.rest(), Evaluate::Yes);
    if (!in.options.asis) upperCaseInPlace(value);
    if (in.options.conlist) in.write(traceLine("SET ", name, "=" + value));

    if (equalsIgnoreCase(name, "lastcc")) {
        std::int16_t code = conditionCodeOf(in, value);
        in.exec.keepLastcc = true;
        raiseConditionIfTrapped(in, code, Message::None, Trap::Suppressed);
    } else if (equalsIgnoreCase(name, "maxcc")) {
        // MAXCC may go down here, and its variable keeps the text as written.
        in.codes.maxcc = conditionCodeOf(in, value);
        assignVariable(in, name, value);
    } else {
        assignVariable(in, name, value);
    }
    return Flow::advance();
}

// The records of an IF construct are drawn in loader/statement_builder.cpp.
// A true condition steps over the first Jump into the THEN clause; a false
// one lets that Jump lead past it.
Flow executeIf(Interpreter& in, Tokenizer& scan) {
    scan.skipBlanks();
    std::string condition = substitute(in, scan.rest(), Evaluate::Yes);
    if (in.options.conlist) in.write(traceLine("IF ", condition));
    StatementIndex jump = current(in).next;
    if (!conditionHolds(condition) || jump == noStatement) return Flow::advance();
    return Flow::continueAt(in.statement(jump).next);
}

Flow executeElse(Interpreter& in, Tokenizer&) {
    if (in.options.conlist) in.write("ELSE\n");
    return Flow::advance();
}

// The slots were decoded at load time, in the order of the fields below:
// Off clears the flag, On sets it, Unchanged leaves it.
static_assert(std::size(controlSlotFlags) == std::tuple_size_v<ControlSettings>);

Flow executeControl(Interpreter& in, Tokenizer&) {
    const ControlSettings& settings = controlSettings(current(in));
    for (std::size_t slot = 0; slot < settings.size(); ++slot) {
        bool ControlOptions::*flag = controlSlotFlags[slot];
        if (settings[slot] == ControlSetting::Off) in.options.*flag = false;
        if (settings[slot] == ControlSetting::On) in.options.*flag = true;
    }
    return Flow::advance();
}

}  // namespace korven
