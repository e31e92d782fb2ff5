// KORVEN: loads and runs another script file inside the running one, with
// a scope of its own that reaches only the top-level GLOBAL variables.
#include <string>

#include "conditions/conditions.h"
#include "exec/executor.h"
#include "expr/substitution.h"
#include "interpreter.h"
#include "proc/call_frame.h"
#include "proc/proc_statements.h"
#include "text/char_classes.h"

namespace korven {

namespace {

// Puts the caller back however the nested run is left.
class NestedRun {
public:
    explicit NestedRun(Interpreter& in)
        : in(in), callerOfCaller(in.store.callerVariables), mirrorsOfCaller(in.exec.callerMirrors) {
        saveScriptFrame(in, frame);
        // The nested script is no procedure: SYSREF reaches no caller there.
        in.store.callerVariables = nullptr;
        in.exec.callerMirrors = nullptr;
        forgetCallerRoutine();
        ++in.exec.nestingLevel;
    }
    ~NestedRun() {
        --in.exec.nestingLevel;
        restoreScriptFrame(in, frame);
        in.store.callerVariables = callerOfCaller;
        in.exec.callerMirrors = mirrorsOfCaller;
    }
    NestedRun(const NestedRun&) = delete;
    NestedRun& operator=(const NestedRun&) = delete;

private:
    Interpreter& in;
    ScriptFrame frame;
    VariableTable* callerOfCaller;
    KeptMirrors* mirrorsOfCaller;

    // The caller's ERROR and ATTN routines and their return points are
    // records of the caller's statement list, which the nested script does
    // not have. The nested script keeps the caller's ERROR mode; an error it
    // would hand to that routine ends it instead, and reaches the routine
    // through the caller's LASTCC. An ATTN routine stays in force the same
    // way: an attention ends the nested script and is left to the caller.
    void forgetCallerRoutine() {
        in.exec.errorReturnPoint.reset();
        in.exec.errorRoutine = noStatement;
        in.exec.attn.returnPoint.reset();
        in.exec.attn.routine = noStatement;
    }
};

}  // namespace

Flow executeNestedScript(Interpreter& in, Tokenizer& scan) {
    std::size_t operandStart = scan.cursor() < scan.text().size() ? scan.cursor() + 1 : scan.text().size();
    std::string operand = substitute(in, scan.text().substr(operandStart), Evaluate::No);
    if (in.options.conlist || in.options.list) in.write("KORVEN " + operand + "\n");

    std::string_view rest(operand);
    std::size_t nameStart = 0;
    while (nameStart < rest.size() && isBlank(rest[nameStart])) ++nameStart;
    std::size_t nameEnd = nameStart;
    while (nameEnd < rest.size() && !isBlank(rest[nameEnd])) ++nameEnd;
    std::size_t parametersStart = nameEnd;
    while (parametersStart < rest.size() && isBlank(rest[parametersStart])) ++parametersStart;
    std::string_view name = rest.substr(nameStart, nameEnd - nameStart);
    return runScriptCall(in, name, std::string(rest.substr(parametersStart)));
}

bool scriptExists(Interpreter& in, std::string_view name) { return resolveScript(in, name).has_value(); }

Flow runScriptCall(Interpreter& in, std::string_view name, std::string parameters) {
    if (in.exec.nestingLevel >= maxScriptDepth) raiseCondition(in, 16, Message::NotEnoughMemory);
    {
        NestedRun run(in);
        in.codes.lastcc = static_cast<std::int16_t>(in.loadAndRunScript(in, name, std::move(parameters)));
    }
    // An EXIT ends the nested script only; a QUIT, or an error that ended
    // it, also ends every caller up to one that has NOFLUSH or MAIN on.
    in.exec.exitRequested = false;
    // An attention without a routine ends every caller, MAIN or not.
    if (in.exec.endedByAttention) return Flow::endRun();
    if (in.exec.quitRequested) {
        if (!in.options.noflush && !in.options.main) return Flow::endRun();
        in.exec.quitRequested = false;
    }
    return completeCommand(in);
}

}  // namespace korven
