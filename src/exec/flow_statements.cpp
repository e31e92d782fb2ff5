// GOTO, ERROR, ATTN, EXIT, RETURN and the end of an ERROR or ATTN action.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "conditions/conditions.h"
#include "exec/exec_statements.h"
#include "exec/exec_text.h"
#include "exec/record_forms.h"
#include "expr/evaluator.h"
#include "expr/substitution.h"
#include "interpreter.h"
#include "text/byte_scan.h"

namespace korven {

namespace {

Statement& current(Interpreter& in) { return in.statement(in.exec.currentStatement); }

// The value after CODE, substituted and evaluated: nullopt when nothing is
// left. A "(" in front is passed over and a ")" ends the number, so CODE(12),
// CODE 12 and CODE() all read.
std::optional<std::int16_t> completionCodeOperand(Interpreter& in, Tokenizer& scan) {
    std::string value = substitute(in, scan.rest(), Evaluate::Yes);
    Tokenizer number(value);
    number.skipBlanks();
    if (number.atEnd()) return std::nullopt;
    std::string_view digits = number.rest();
    if (digits.front() == '(') digits.remove_prefix(1);
    return static_cast<std::int16_t>(toInteger(digits));
}

// Reads the CODE keyword after EXIT or a procedure's RETURN. Gives false when
// the statement has no operand; any other first word raises the given code.
bool readCodeKeyword(Interpreter& in, Tokenizer& scan, int wrongKeywordCode) {
    scan.skipBlanks();
    if (scan.atEnd()) return false;
    scan.nextToken();
    if (!equalsIgnoreCase(scan.tokenText, "CODE")) raiseCondition(in, wrongKeywordCode, Message::UnknownKeyword);
    return true;
}

// Resumes at the recorded return point of the ERROR or the ATTN routine
// (its end of run included), or advances when none is recorded. When both
// are recorded, one routine was entered while the other ran: the later one
// is left first.
Flow returnFromRoutine(Interpreter& in) {
    ExecState& exec = in.exec;
    AttnState& attn = exec.attn;
    if (attn.returnPoint && (!exec.errorReturnPoint || attn.enteredLast)) {
        StatementIndex resume = *attn.returnPoint;
        attn.returnPoint.reset();
        attn.inRoutine = false;
        return Flow::continueAt(resume);
    }
    if (!exec.errorReturnPoint) return Flow::advance();
    StatementIndex resume = *exec.errorReturnPoint;
    exec.errorReturnPoint.reset();
    exec.inErrorRoutine = false;
    return Flow::continueAt(resume);
}

Flow returnFromProcedure(Interpreter& in, Tokenizer& scan) {
    // The run is over before the operands are read: an error in them has no
    // statement after it to go on with.
    in.exec.errorPosition = ErrorPosition::RunEnded;
    if (!readCodeKeyword(in, scan, 512)) return Flow::endRun();
    std::optional<std::int16_t> code = completionCodeOperand(in, scan);
    if (code) {
        in.codes.lastcc = *code;
    } else {
        setConditionCode(in, 0);
    }
    return Flow::endRun();
}

}  // namespace

namespace {

StatementIndex labelTarget(Interpreter& in, std::string_view operand) {
    Tokenizer name(operand);
    name.nextToken();
    const Label* label = in.script.findLabel(name.tokenText);
    if (label == nullptr) raiseCondition(in, 952, Message::GotoLabelUndefined);
    return label->statement;
}

}  // namespace

Flow executeGoto(Interpreter& in, Tokenizer& scan) {
    scan.skipBlanks();
    std::string_view written = scan.rest();
    StatementIndex target = noStatement;
    if (findAmpersandOrMarker(written) == written.size()) {
        // Substitution would copy the operand as it is, and the labels of a
        // script stay as loaded: the record finds the same one every time.
        if (in.options.conlist) in.write(traceLine("GOTO ", written));
        RecordForms& forms = recordForms(current(in));
        if (!forms.gotoTarget) forms.gotoTarget = labelTarget(in, written);
        target = *forms.gotoTarget;
    } else {
        std::string operand = substitute(in, written, Evaluate::No);
        if (in.options.conlist) in.write(traceLine("GOTO ", operand));
        target = labelTarget(in, operand);
    }
    // The return points stay recorded: only the in-routine marks go, so a
    // later error or attention enters its routine afresh.
    in.exec.inErrorRoutine = false;
    in.exec.attn.inRoutine = false;
    return Flow::continueAt(target);
}

// An ERROR routine (loader/block_builder.cpp draws its records) starts at
// the record after the Jump that steps around it.
Flow executeError(Interpreter& in, Tokenizer&) {
    ExecState& exec = in.exec;
    const Statement& statement = current(in);
    exec.errorRoutine = noStatement;
    switch (statement.mode<ActionMode>()) {
    case ActionMode::Routine:
        exec.errorMode = ErrorMode::ErrorRoutine;
        if (statement.next != noStatement) exec.errorRoutine = in.statement(statement.next).next;
        break;
    case ActionMode::Plain:
        exec.errorMode = ErrorMode::ErrorContinue;
        break;
    default:
        exec.errorMode = ErrorMode::ErrorOff;
        break;
    }
    exec.inErrorRoutine = false;
    return Flow::advance();
}

// ATTN OFF, and ATTN without an operand, leave no routine: the attention
// key then ends the run. The routine is laid out as ERROR's is.
Flow executeAttn(Interpreter& in, Tokenizer&) {
    AttnState& attn = in.exec.attn;
    const Statement& statement = current(in);
    attn.inForce = statement.mode<ActionMode>() == ActionMode::Routine && statement.next != noStatement;
    attn.routine = attn.inForce ? in.statement(statement.next).next : noStatement;
    attn.inRoutine = false;
    return Flow::advance();
}

Flow executeExit(Interpreter& in, Tokenizer& scan) {
    ExecState& exec = in.exec;
    exec.exitRequested = true;
    exec.errorPosition = ErrorPosition::RunEnded;
    // The ERROR routine counts as left only once the operands are read: an
    // error in them inside the routine is a recursion. Entering the routine
    // again would run this same EXIT again, for ever.

    // QUIT may stand anywhere among the operands; it is blanked out so that
    // CODE is read as if it were not there.
    std::string operands(scan.rest());
    if (std::size_t quit = upperCased(operands).find("QUIT"); quit != std::string::npos) {
        exec.quitRequested = true;
        operands.replace(quit, 4, "    ");
    }
    Tokenizer words(operands);
    words.skipBlanks();
    // EXIT(n) is EXIT CODE(n).
    bool codeInParentheses = words.rest().starts_with('(');
    if (!codeInParentheses && !readCodeKeyword(in, words, 304)) {
        exec.inErrorRoutine = false;
        return Flow::endRun();
    }
    std::optional<std::int16_t> code = completionCodeOperand(in, words);
    if (!code) raiseCondition(in, 308, Message::MissingArgument);
    exec.inErrorRoutine = false;
    // LASTCC alone: MAXCC and the variable lastcc keep what they hold.
    in.codes.lastcc = *code;
    return Flow::endRun();
}

Flow executeReturn(Interpreter& in, Tokenizer& scan) {
    switch (current(in).mode<ReturnMode>()) {
    case ReturnMode::FromProcedure: return returnFromProcedure(in, scan);
    case ReturnMode::FromRoutine: return returnFromRoutine(in);
    case ReturnMode::Plain: break;
    }
    return Flow::advance();
}

Flow executeRoutineEnd(Interpreter& in, Tokenizer&) {
    if (in.exec.errorReturnPoint || in.exec.attn.returnPoint) return returnFromRoutine(in);
    return Flow::continueAt(current(in).target);
}

}  // namespace korven
