#include "exec/attention.h"

#include "conditions/conditions.h"
#include "interpreter.h"

namespace korven {

namespace {

// The code of a run that the attention key ended, as for a program that
// SIGINT ended.
constexpr int attentionCode = 130;

void endRunByAttention(Interpreter& in) {
    in.allocations.closeAll();
    in.write("Attention\n");
    setConditionCode(in, attentionCode);
    in.exec.exitRequested = true;
    in.exec.quitRequested = true;
    in.exec.endedByAttention = true;
}

StatementIndex enterAttnRoutine(Interpreter& in, StatementIndex next) {
    AttnState& attn = in.exec.attn;
    attn.returnPoint = next;
    attn.inRoutine = true;
    attn.enteredLast = true;
    if (in.options.conlist) in.write("ATTN\n");
    return attn.routine;
}

}  // namespace

void checkTermination(Interpreter& in) {
    if (int status = in.platform.terminationStatus(); status != 0) throw TerminationRequested{status};
}

StatementIndex attendBetweenStatements(Interpreter& in, StatementIndex next) {
    checkTermination(in);
    ExecState& exec = in.exec;
    if (in.platform.takeAttention()) exec.attentionPending = true;
    if (!exec.attentionPending) return next;
    const AttnState& attn = exec.attn;
    // The caller's routine is not a record of this script: the nested run
    // ends, and the caller's statement cycle enters the routine.
    if (attn.inForce && !attn.inRoutine && attn.routine == noStatement) return noStatement;
    exec.attentionPending = false;
    // A second attention inside the routine ends the run, as one without a
    // routine does.
    if (attn.inForce && !attn.inRoutine) return enterAttnRoutine(in, next);
    endRunByAttention(in);
    return noStatement;
}

}  // namespace korven
