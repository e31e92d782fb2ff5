// SYSCALL: runs an internal procedure of the loaded script in a scope of
// its own, on the same statement list, from the procedure's label.
#include <string>

#include "conditions/conditions.h"
#include "exec/compiled_records.h"
#include "exec/executor.h"
#include "expr/substitution.h"
#include "interpreter.h"
#include "proc/call_frame.h"
#include "proc/proc_statements.h"

namespace korven {

namespace {

// Puts the caller back however the procedure's run is left.
class ProcedureCall {
public:
    explicit ProcedureCall(Interpreter& in) : in(in), outerCaller(in.store.callerVariables) {
        saveCallFrame(in, frame);
        in.store.callerVariables = &frame.localVariables;
        ++in.exec.procedureDepth;
    }
    ~ProcedureCall() {
        --in.exec.procedureDepth;
        in.store.callerVariables = outerCaller;
        restoreCallFrame(in, frame);
    }
    ProcedureCall(const ProcedureCall&) = delete;
    ProcedureCall& operator=(const ProcedureCall&) = delete;

private:
    Interpreter& in;
    CallFrame frame;
    VariableTable* outerCaller;
};

// Procedures of the top-level script reach its GLOBAL variables by name.
// The declarations are complete once the script is loaded, so aliases of
// the same size are already the declarations.
void exposeTopLevelGlobals(Interpreter& in) {
    if (in.exec.nestingLevel != 0) return;
    if (in.store.globalAliases.size() == in.store.globalDeclarations.size()) return;
    in.store.globalAliases = in.store.globalDeclarations;
    in.store.namesChanged();
}

}  // namespace

Flow executeSyscall(Interpreter& in, Tokenizer& scan) {
    std::size_t operandStart = scan.cursor() < scan.text().size() ? scan.cursor() + 1 : scan.text().size();
    std::string operand = substituteOperand(in, scan.text().substr(operandStart), Evaluate::No);
    if (in.options.conlist || in.options.list) in.write("SYSCALL " + operand + "\n");

    Tokenizer operandScan(operand);
    operandScan.nextToken();
    const Label* label = in.script.findLabel(operandScan.tokenText);
    if (!label) raiseCondition(in, 508, Message::SyscallUndefinedProcedure);
    if (in.exec.procedureDepth >= maxProcedureDepth) raiseCondition(in, 16, Message::NotEnoughMemory);
    StatementIndex start = label->statement;
    operandScan.skipBlanks();
    std::string parameters(operandScan.rest());

    exposeTopLevelGlobals(in);
    {
        ProcedureCall call(in);
        in.exec.parameterText = std::move(parameters);
        in.codes.lastcc = static_cast<std::int16_t>(runScript(in, start));
    }
    // The procedure ended by EXIT or by an error that ends its callers.
    if (in.exec.quitRequested || in.exec.exitRequested) return Flow::endRun();
    return completeCommand(in);
}

}  // namespace korven
