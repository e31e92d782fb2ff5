#include "exec/executor.h"

#include <optional>
#include <string>

#include "conditions/conditions.h"
#include "exec/attention.h"
#include "exec/compiled_records.h"
#include "exec/exec_statements.h"
#include "expr/variable_store.h"
#include "interpreter.h"
#include "loader/generated_texts.h"
#include "io/io_statements.h"
#include "proc/proc_statements.h"
#include "text/char_classes.h"

namespace korven {

namespace {

Flow dispatch(Interpreter& in, Statement& statement, Tokenizer& scan) {
    switch (statement.type) {
    case StatementType::Command: return executeCommand(in, statement.text);
    case StatementType::Set: return executeSet(in, scan);
    case StatementType::If: return executeIf(in, scan);
    case StatementType::Do: return executeDo(in, scan);
    case StatementType::Goto: return executeGoto(in, scan);
    case StatementType::Read: return executeRead(in, scan);
    case StatementType::Readdval: return executeReadDval(in, scan);
    case StatementType::Else: return executeElse(in, scan);
    case StatementType::Write: return executeWrite(in, scan);
    case StatementType::Writenr: return executeWriteNr(in, scan);
    case StatementType::Control: return executeControl(in, scan);
    case StatementType::Proc: return bindProcParameters(in, scan);
    case StatementType::Error: return executeError(in, scan);
    case StatementType::Openfile: return executeOpenFile(in, scan);
    case StatementType::Closfile: return executeCloseFile(in, scan);
    case StatementType::Getfile: return executeGetFile(in, scan);
    case StatementType::Putfile: return executePutFile(in, scan);
    case StatementType::Exit: return executeExit(in, scan);
    case StatementType::Return: return executeReturn(in, scan);
    case StatementType::Termin: return executeTermin(in, scan);
    case StatementType::Listdsi: return executeListDsi(in, scan);
    case StatementType::Korven: return executeNestedScript(in, scan);
    case StatementType::Syscall: return executeSyscall(in, scan);
    case StatementType::Sysref: return executeSysref(in, scan);
    case StatementType::Alloc: return executeAlloc(in, scan);
    case StatementType::Free: return executeFree(in, scan);
    case StatementType::Dos: return executeCommand(in, scan.rest());
    case StatementType::WhenTest: return executeWhenTest(in, scan);
    case StatementType::DoIteration: return executeDoStep(in, scan);
    case StatementType::WhileTest: return executeWhileTest(in, scan);
    case StatementType::UntilTest: return executeUntilTest(in, scan);
    case StatementType::RoutineEnd: return executeRoutineEnd(in, scan);
    case StatementType::Jump: return Flow::continueAt(statement.target);
    case StatementType::Attn: return executeAttn(in, scan);
    case StatementType::End:
    case StatementType::Global:
    case StatementType::Select:
    case StatementType::Nglobal:
    case StatementType::When:
    case StatementType::Otherwise:
    case StatementType::IfMarker:
    case StatementType::Landing:
        return Flow::advance();
    }
    return Flow::advance();
}

// ---- Start of a run -------------------------------------------------------

// The letters of the KORVEN variable, in the order of the option flags
// (MAIN has none).
struct OptionLetter {
    char letter;
    bool ControlOptions::*flag;
};
constexpr OptionLetter optionLetters[] = {
    {'S', &ControlOptions::symlist}, {'C', &ControlOptions::conlist}, {'L', &ControlOptions::list},
    {'A', &ControlOptions::asis},    {'M', &ControlOptions::nomsg},   {'F', &ControlOptions::noflush},
    {'P', &ControlOptions::noprompt},
};

// KORVEN only ever switches options on; other characters are ignored.
void applyOptionLetters(Interpreter& in) {
    ExecState& exec = in.exec;
    if (exec.nestingLevel == 0 && exec.procedureDepth == 0) exec.optionLetters = in.platform.getEnv("KORVEN");
    if (!exec.optionLetters) return;
    for (char letter : *exec.optionLetters) {
        for (const OptionLetter& option : optionLetters) {
            if (toUpperAscii(letter) == option.letter) in.options.*option.flag = true;
        }
    }
}

void beginRun(Interpreter& in) {
    applyOptionLetters(in);
    recordCodesOfNewRun(in);
    // What assigning SYSSCAN the text 16 does.
    in.exec.scanLimit = 16;
    in.exec.keepLastcc = false;
    in.exec.exitRequested = false;
    in.exec.inErrorRoutine = false;
    in.datasetSearch = DatasetSearch{};
}

// ---- Error recovery -------------------------------------------------------

// The statement that follows the one in error, or noStatement when the run
// has none left. A failing loop value goes on after the loop, since the step
// record has no limit or increment for this entry yet.
StatementIndex statementAfterError(Interpreter& in) {
    const Statement& current = in.statement(in.exec.currentStatement);
    switch (in.exec.errorPosition) {
    case ErrorPosition::RunEnded:
        return noStatement;
    case ErrorPosition::LoopSetup: {
        const Statement& setup = in.statement(current.next);
        return in.statement(setup.next).target;
    }
    case ErrorPosition::CurrentStatement:
        break;
    }
    return current.next;
}

bool errorInProcStatement(Interpreter& in) {
    return in.exec.errorPosition == ErrorPosition::CurrentStatement &&
           in.statement(in.exec.currentStatement).type == StatementType::Proc;
}

void endRunByError(Interpreter& in) {
    in.exec.exitRequested = true;
    in.exec.quitRequested = true;
}

// Applies the first recovery rule that fits; gives the statement to run at
// once, or noStatement to end the run.
StatementIndex recover(Interpreter& in, Message message) {
    ExecState& exec = in.exec;
    if (!in.options.noflush || exec.errorMode == ErrorMode::ErrorOff) {
        printMessage(in, message);
        endRunByError(in);
        return noStatement;
    }
    // A failed binding hands its code to the caller without ending it.
    if (errorInProcStatement(in)) return noStatement;
    if (exec.errorMode == ErrorMode::ErrorContinue) {
        printMessage(in, message);
        setConditionCode(in, 0);
        return statementAfterError(in);
    }
    if (exec.inErrorRoutine) {
        printMessage(in, Message::ErrorRoutineRecursion);
        exec.inErrorRoutine = false;
        endRunByError(in);
        return noStatement;
    }
    exec.errorReturnPoint = statementAfterError(in);
    exec.keepLastcc = true;
    exec.inErrorRoutine = true;
    exec.attn.enteredLast = false;
    return exec.errorRoutine;
}

// ---- Statement cycle ------------------------------------------------------

void resetLastcc(Interpreter& in) {
    if (in.exec.keepLastcc) {
        in.exec.keepLastcc = false;
    } else if (in.codes.lastcc != 0) {
        setConditionCode(in, 0);
    }
}

// END, the WHEN and OTHERWISE words of a SELECT block and the records the
// loader generates are no statements of their own: the code of a command
// run inside a block reaches the statement after it. The end of an ERROR
// action is one: it returns from the routine as RETURN does, so the error's
// code stays with the routine.
bool carriesOnlyBlockStructure(const Statement& statement) {
    switch (statement.type) {
    case StatementType::End:
    case StatementType::When:
    case StatementType::Otherwise:
        return true;
    case StatementType::RoutineEnd:
        return false;
    default:
        return isGenerated(statement.type) || statement.closesProcedure;
    }
}
#ifdef KORVEN_STEP_LIMIT
bool pastStepLimit(Interpreter& in) {
    if (++in.exec.stepsRun <= KORVEN_STEP_LIMIT) return false;
    endRunByError(in);
    return true;
}
#else
constexpr bool pastStepLimit(Interpreter&) { return false; }
#endif

// The compiled form where it covers the record; otherwise the statement
// operation, with the keyword read. Records that carry only block structure
// read no token at all.
Flow runRecord(Interpreter& in, Statement& statement) {
    switch (statement.type) {
    case StatementType::Jump: return Flow::continueAt(statement.target);
    case StatementType::End:
    case StatementType::Global:
    case StatementType::Select:
    case StatementType::Nglobal:
    case StatementType::When:
    case StatementType::Otherwise:
    case StatementType::IfMarker:
    case StatementType::Landing:
        return Flow::advance();
    case StatementType::Set:
    case StatementType::If:
    case StatementType::WhileTest:
    case StatementType::UntilTest:
    case StatementType::DoIteration:
    case StatementType::Return:
        if (CompiledFlow flow = runCompiledRecord(in, statement); flow.ran()) return flow.flow();
        break;
    case StatementType::Proc:
        if (CompiledFlow flow = bindDeclaredParameters(in, statement); flow.ran()) return flow.flow();
        break;
    case StatementType::Syscall:
        if (CompiledFlow flow = runCompiledCall(in, statement); flow.ran()) return flow.flow();
        break;
    default:
        break;
    }
    Tokenizer scan(statement.text);
    scan.nextToken();
    return dispatch(in, statement, scan);
}

// A jump or a landing of the loader's block structure, or an END with no
// echo to write and no text to convert: the record after it, or nullopt for
// any other record. They run nothing, write nothing and leave LASTCC alone;
// an attention waits for the statement they lead to, if there is one.
std::optional<StatementIndex> passJoint(Interpreter& in, StatementIndex position, const Statement& statement) {
    if (!isGenerated(statement.type) && statement.type != StatementType::End) return std::nullopt;
    switch (statement.type) {
    case StatementType::Jump:
        in.exec.currentStatement = position;
        return statement.target;
    case StatementType::End:
        if (in.options.symlist || !(statement.capitalized || in.options.asis)) return std::nullopt;
        [[fallthrough]];
    case StatementType::Landing:
    case StatementType::IfMarker:
        in.exec.currentStatement = position;
        return statement.next;
    default:
        return std::nullopt;
    }
}

// Runs one record, the statement at position; gives the record to run
// next (noStatement: the run ends).
StatementIndex runStatement(Interpreter& in, StatementIndex position, Statement& statement) {
    in.exec.errorPosition = ErrorPosition::CurrentStatement;
    capitalizeRecord(in, statement);
    if (in.options.symlist && !isGenerated(statement.type)) {
        in.write(statement.text);
        in.write("\n");
    }
    Flow flow = runRecord(in, statement);
    switch (flow.kind) {
    case Flow::Kind::Advance:
        // Looked up again: a nested script sets the statement list aside
        // while it runs.
        return in.statement(position).next;
    case Flow::Kind::ContinueAt:
        return flow.at;
    case Flow::Kind::EndRun:
        break;
    }
    return noStatement;
}

// A nested run must leave the caller's error position as it found it: the
// caller's statement (a SYSCALL, say) may still raise after the callee ends.
class ErrorPositionKeeper {
public:
    explicit ErrorPositionKeeper(ExecState& exec) : exec(exec), saved(exec.errorPosition) {}
    ~ErrorPositionKeeper() { exec.errorPosition = saved; }
    ErrorPositionKeeper(const ErrorPositionKeeper&) = delete;
    ErrorPositionKeeper& operator=(const ErrorPositionKeeper&) = delete;

private:
    ExecState& exec;
    ErrorPosition saved;
};

}  // namespace

void capitalizeRecord(Interpreter& in, Statement& statement) {
    if (in.options.asis || statement.capitalized) return;
    for (char& c : statement.text) c = toUpperAscii(c);
    capitalizePieces(statement);
    statement.capitalized = true;
}

Flow completeCommand(Interpreter& in) {
    raiseConditionIfTrapped(in, in.codes.lastcc, Message::None, Trap::Allowed);
    in.exec.keepLastcc = true;
    return Flow::advance();
}

int runScript(Interpreter& in, StatementIndex start) {
    ErrorPositionKeeper keeper(in.exec);
    beginRun(in);
    StatementIndex position = start;
    // After recovery the chosen statement runs at once: no LASTCC reset,
    // so an ERROR routine sees the error's code.
    bool runsAtOnce = false;
    const SignalPoll signals(in.platform);
    while (true) {
        // Found again for every record: a nested script sets the statement
        // list aside while it runs.
        const std::size_t count = in.script.statementList.size();
        if (position >= count || pastStepLimit(in)) break;
        Statement* statement = &in.statement(position);
        // A joint that ends the run still takes a pending attention, as
        // the statement after it would.
        std::optional<StatementIndex> joined = passJoint(in, position, *statement);
        if (joined && (*joined < count || !(signals.pending() || in.exec.attentionPending))) {
            position = *joined;
            runsAtOnce = false;
            continue;
        }
        // The statement before has completed: an attention or a request
        // to end takes effect here, never inside a statement.
        if (signals.pending() || in.exec.attentionPending) {
            position = attendBetweenStatements(in, position);
            if (position >= in.script.statementList.size()) break;
            statement = &in.statement(position);
        }
        in.exec.currentStatement = position;
        if (runsAtOnce) {
            runsAtOnce = false;
        } else if (!carriesOnlyBlockStructure(*statement)) {
            resetLastcc(in);
        }
        try {
            position = runStatement(in, position, *statement);
        } catch (const ConditionRaised& raised) {
            position = recover(in, raised.message);
            runsAtOnce = true;
        }
    }
    return in.codes.lastcc;
}

}  // namespace korven
