#include "exec/executor.h"

#include "exec/exec_statements.h"
#include "interpreter.h"
#include "io/io_statements.h"
#include "loader/messages.h"
#include "proc/proc_statements.h"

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
    case StatementType::Alloc: return executeAlloc(in, scan);
    case StatementType::Free: return executeFree(in, scan);
    case StatementType::Dos: return executeCommand(in, scan.rest());
    case StatementType::WhenTest: return executeWhenTest(in, scan);
    case StatementType::DoIteration: return executeDoStep(in, scan);
    case StatementType::WhileTest: return executeWhileTest(in, scan);
    case StatementType::UntilTest: return executeUntilTest(in, scan);
    case StatementType::RoutineEnd: return executeRoutineEnd(in, scan);
    case StatementType::Jump: return Flow::continueAt(statement.target);
    case StatementType::End:
    case StatementType::Attn:
    case StatementType::Global:
    case StatementType::Select:
    case StatementType::Nglobal:
    case StatementType::When:
    case StatementType::Otherwise:
    case StatementType::Sysref:
    case StatementType::IfMarker:
    case StatementType::Landing:
        return Flow::advance();
    }
    return Flow::advance();
}

}  // namespace

Flow completeCommand(Interpreter& in) {
    raiseConditionIfTrapped(in, in.codes.lastcc, 0, Trap::Allowed);
    in.exec.keepLastcc = true;
    return Flow::advance();
}

// Placeholder cycle without error recovery: an error ends the run.
int runScript(Interpreter& in, StatementIndex start) {
    StatementIndex position = start;
    while (position != noStatement && position < in.script.statementList.size()) {
        in.exec.currentStatement = position;
        Statement& statement = in.statement(position);
        Flow flow;
        try {
            Tokenizer scan(statement.text);
            scan.nextToken();
            flow = dispatch(in, statement, scan);
        } catch (const ConditionRaised& raised) {
            printMessage(in, raised.message);
            return in.codes.lastcc;
        }
        switch (flow.kind) {
        case Flow::Kind::Advance: position = statement.next; break;
        case Flow::Kind::ContinueAt: position = flow.at; break;
        case Flow::Kind::EndRun: position = noStatement; break;
        }
    }
    return in.codes.lastcc;
}

}  // namespace korven
