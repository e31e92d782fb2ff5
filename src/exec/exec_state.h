#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string>

#include "loader/statement.h"

namespace korven {

// The texts a calling scope still owes its variables lastcc and maxcc
// while a procedure or nested script runs (see saveCallFrame).
struct KeptMirrors {
    bool lastcc = false;
    bool maxcc = false;
    std::int16_t lastccValue = 0;
    std::int16_t maxccValue = 0;
};

struct ConditionCodes {
    std::int16_t lastcc = 0;
    std::int16_t maxcc = 0;
    // The variables lastcc and maxcc of the current scope are owed the
    // decimal text of the code recorded last: it is written when either
    // name is read or assigned, or before the scope changes, so that a
    // statement that records a code builds no text the script never reads.
    bool lastccOwed = false;
    bool maxccOwed = false;
    std::int16_t owedLastcc = 0;
    std::int16_t owedMaxcc = 0;
};

enum class ErrorMode { ErrorOff = 1, ErrorContinue = 2, ErrorRoutine = 3 };

// Where the statement cycle stands when an error is raised, for the
// recovery rules: normally the current statement; an iterative DO has moved
// on to its setup record while it reads its loop values; EXIT and a
// procedure's RETURN have already ended the run when they read operands.
enum class ErrorPosition { CurrentStatement, LoopSetup, RunEnded };

// Procedure and script nesting past these depths raises "Not Enough Memory".
constexpr int maxProcedureDepth = 10000;
constexpr int maxScriptDepth = 200;

// The ATTN routine: established by an ATTN statement with an action, it
// runs when the attention key is pressed, as the ERROR routine runs after
// an error. A procedure call or a nested script saves and restores it whole.
struct AttnState {
    bool inForce = false;
    // The first statement of the action. Left as noStatement while inForce
    // in a nested script: the routine is a record of a calling script.
    StatementIndex routine = noStatement;
    // The statement after the interrupted one; noStatement inside means the
    // end of the run.
    std::optional<StatementIndex> returnPoint;
    bool inRoutine = false;
    // The ATTN routine was entered after the ERROR routine: a RETURN that
    // finds both return points recorded goes back from the later one.
    bool enteredLast = false;
};

struct ExecState {
    StatementIndex currentStatement = noStatement;
    bool keepLastcc = false;
    ErrorMode errorMode = ErrorMode::ErrorOff;
    StatementIndex errorRoutine = noStatement;
    // Recorded return point of the ERROR routine; noStatement inside means
    // the end of the run.
    std::optional<StatementIndex> errorReturnPoint;
    bool inErrorRoutine = false;
    AttnState attn;
    // An attention taken from the platform that no run has acted on yet: a
    // nested script that has only its caller's routine ends and leaves it
    // to the caller.
    bool attentionPending = false;
    // An attention ended the run: every caller ends as well.
    bool endedByAttention = false;
    bool exitRequested = false;
    bool quitRequested = false;
    ErrorPosition errorPosition = ErrorPosition::CurrentStatement;
    std::int16_t scanLimit = 16;
    int nestingLevel = 0;       // nested scripts running
    // The KORVEN variable as the top-level run read it. The program sets no
    // variable of that name, so the runs it nests and calls read the same.
    std::optional<std::string> optionLetters;
    int procedureDepth = 0;     // SYSCALLs running, in every script of the nest
    // The calling procedure's kept texts, which SYSREF writes before it
    // reaches the caller's variables; nullptr outside procedures.
    KeptMirrors* callerMirrors = nullptr;
    // What the next PROC statement binds: the parameter string of the
    // script or of the SYSCALL that entered it.
    std::string parameterText;
    // The integer parameterText reads as, where the call that set it knew
    // it: a SYSCALL whose parameters are one reference to a variable
    // holding an integer. Set and cleared with parameterText.
    std::optional<std::int32_t> parameterNumber;
    // parameterText is owed the decimal form of parameterNumber: a call
    // that hands over an integer whose own text is owed writes no text, and
    // the PROC statement writes it only where it reads the string as text.
    bool parameterTextOwed = false;
#ifdef KORVEN_STEP_LIMIT
    // Records run so far in every script of the nest; fuzzing builds end the
    // whole run past KORVEN_STEP_LIMIT, as endless loops are legitimate.
    std::uint64_t stepsRun = 0;
#endif
};

}  // namespace korven
